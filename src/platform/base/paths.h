#pragma once
// Where the game keeps and finds its files.

#include <string>

namespace village {

// The player's profile folder: `override` when given, else $XDG_DATA_HOME/village, else
// ~/.local/share/village. Created if missing; false with the reason when it cannot be.
bool profileFolder(const std::string& override, std::string* folder, std::string* error);

// The folder of balance and layout files (data/): $VILLAGE_DATA when set, else the build's copy.
std::string dataFolder();

}  // namespace village
