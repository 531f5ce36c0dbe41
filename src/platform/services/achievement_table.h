#pragma once
// The achievements the local game-services store knows: console id, title, description and, for
// an incremental one, the steps that complete it. Read from data/achievements.json (texts and
// targets, by this game's names) joined with the deployment's ids.

#include <string>
#include <vector>

namespace village {

struct DeploymentSettings;

struct AchievementDef {
    std::string id;    // the console id from the deployment
    std::string name;  // this game's name ("enemyKills1")
    std::string title;
    std::string description;
    int steps = 0;  // steps to complete; 0 for a standard achievement (unlocked by one report)
    bool incremental() const { return steps > 0; }
};

// False with the reason when the file is unreadable or an entry lacks a name or title, has a
// negative or huge target, or repeats a name; the table is then left empty.
bool loadAchievementTable(const std::string& path, const DeploymentSettings& deployment,
                          std::vector<AchievementDef>* out, std::string* error);
bool parseAchievementTable(const std::string& text, const std::string& source,
                           const DeploymentSettings& deployment, std::vector<AchievementDef>* out,
                           std::string* error);

}  // namespace village
