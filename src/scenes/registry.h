#pragma once
// Every scene of the game by build number, as the loader builds them.

#include <string>

namespace village {

class SceneLoader;

// Build number of the "field" scene, which the game never loads by itself.
constexpr int kFieldSceneIndex = 100;

// Adds the scenes, laid out by `<dataDir>/menu.json`. False, with nothing added, when the layout
// cannot be read; the reason is in `error`.
bool registerScenes(SceneLoader& loader, const std::string& dataDir, std::string* error);
// The same from the game's data folder; a bad layout is reported on stderr and in the debug log.
void registerScenes(SceneLoader& loader);

}  // namespace village
