#pragma once
// The two sides of a battle, each on a physics layer of its own. Nothing on a side listens for
// contacts with its own side: fighters look for the other side's figures, stones for the other
// side's, gatherers for their fields and homes, the duel's ground for the village's people. So a
// side's figures and projectiles are kept apart from each other, and Box2D never tests those
// pairs; in a crowded battle that is a large share of them. Homes, fields and areas stay on the
// default layer and meet everything.

#include <string_view>

namespace village {

class Engine;
class GameObject;

constexpr int kPlayerSideLayer = 1;
constexpr int kEnemySideLayer = 2;

// The layer of a figure with this tag: "Player" and "enemy" each have theirs, others the default.
int sideLayer(std::string_view tag);
// Puts a figure and everything under it (its launcher, its parts) on a layer.
void putOnLayer(GameObject& root, int layer);
// Each side's layer stops meeting itself in this engine's physics world.
void keepSidesApart(Engine& engine);

}  // namespace village
