#pragma once
// Skins on figures made of sprite parts: every part with a renderer gets the look of each skin
// index ("farmer.body", "farmer.body.1" … of data/shapes.json), and the unit puts on the kind's
// saved look when it starts.

#include <string>

namespace village {

class GameObject;
class skinGame;

// Looks per kind: the plain one and three bought ones.
constexpr int kSkinLooks = 4;

// The skin key of a hub kind name ("f" → "farmerskin"), or empty for a kind without skins.
std::string skinKeyOf(const std::string& kindName);

// Gives every sprite part under `figure` its looks; the parts' current sprites are the plain look.
void addSkinParts(GameObject& figure);
// The same, and a skinGame on `unit` that wears the look saved under `key`.
skinGame& wearSavedSkin(GameObject& unit, const std::string& key);

}  // namespace village
