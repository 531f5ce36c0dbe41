#pragma once
// The values that belong to one deployment rather than to the game: the video-ad service's game id
// and test mode, and the game-services console's achievement and leaderboard ids. They ship in
// data/deployment.json; the defaults below are the same local ids, so a missing or damaged file
// still leaves a working (local) set.

#include <map>
#include <string>

namespace village {

struct DeploymentSettings {
    std::string adsGameId = "local-video-ads";
    bool adsTestMode = true;
    // This game's achievement names ("enemyKills1", "archerUnlocked", ...) to console ids.
    std::map<std::string, std::string> achievements;
    std::string leaderboard = "board_levels_local";

    DeploymentSettings();

    // The console id of an achievement; the name itself when the table has none.
    std::string achievementId(const std::string& name) const;

    // Reads the file over the defaults. A missing file, bad JSON or a value of the wrong type
    // answers false with the reason in `error`; the defaults are then kept whole.
    static bool load(const std::string& path, DeploymentSettings* out, std::string* error);
    static bool parse(const std::string& text, const std::string& source, DeploymentSettings* out,
                      std::string* error);
};

}  // namespace village
