#pragma once
// Which side a figure is on, told by its colours: the duel's computer village wears the enemy's
// palette over the plain look of each kind, never the player's colours or bought looks.

#include <string>

namespace village {

class GameObject;

inline constexpr const char* kEnemyPalette = "enemy";

// The sprite name of a look in a palette: "sword.body.2" in "enemy" is "sword.body@enemy".
std::string inPalette(const std::string& sprite, const std::string& palette);
// Every sprite of the figure and its parts, hidden ones too, in the palette.
void wearPalette(GameObject& figure, const std::string& palette);

}  // namespace village
