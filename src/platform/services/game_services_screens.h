#pragma once
// The local game-services client's own screens: the achievements with their progress and the
// date each was unlocked, and the leaderboard of levels won with the day each was reached. Each
// is a modal screen in the active scene with a CLOSE button.

#include <string>

namespace village {

class GameObject;
class LocalGameServices;
class Scene;

GameObject& openAchievementsScreen(Scene& scene, const LocalGameServices& services);
GameObject& openLeaderboardScreen(Scene& scene, const LocalGameServices& services,
                                  const std::string& board);

// "7 / 10", "UNLOCKED 2026-12-23" or "LOCKED": what an achievement's row says of it.
std::string achievementStatus(const LocalGameServices& services, const std::string& id);

}  // namespace village
