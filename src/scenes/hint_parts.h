#pragma once
// The first game's hints over campaign level 1 (data/hints.json): added after the HUD and the
// control panel, so the arrow and card draw over them, and only while the profile has not seen
// them through.

#include <optional>
#include <string>
#include <vector>

#include "audio_ui/hintSequence.h"

namespace village {

class Scene;
class back;
class levelManage;
class spondAll;
class spondenemy;

// The hints file as read, or nullopt (logged) when it is missing or malformed.
struct HintsFile {
    int level = 1;
    int armyReady = 5;
    float raidLine = -8;
    std::vector<Hint> hints;
};
std::optional<HintsFile> readHintsFile(std::string* error);

// Adds the overlay when `level` is the file's and the hints have not been seen, or always when
// `force` is set (HOW TO PLAY's practice game).
void addFirstGameHints(Scene& scene, spondAll& hub, back& retreat, spondenemy& army,
                       levelManage& manager, int level, bool force = false);

}  // namespace village
