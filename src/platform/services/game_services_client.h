#pragma once
// What the game asks of the game-services client: sign-in, achievements and the leaderboard.
// Completion callbacks answer whether the service took the request; the game ignores most of them.

#include <functional>
#include <string>

namespace village {

class GameServicesClient {
  public:
    using Done = std::function<void(bool success)>;

    virtual ~GameServicesClient() = default;

    // Builds the default configuration, initialises the client with it and makes it the active
    // social platform. Called before each sign-in.
    virtual void activate() = 0;
    virtual void authenticate(Done done) = 0;

    // Adds steps to an incremental achievement; 0 steps is a valid report.
    virtual void incrementAchievement(const std::string& id, int steps, Done done = {}) = 0;
    // 100.0 unlocks a standard achievement.
    virtual void reportProgress(const std::string& id, double progress, Done done = {}) = 0;
    virtual void reportScore(const std::string& board, long long score, Done done = {}) = 0;

    // Sends what the client still holds (a level's end, the game's exit); false when it could not.
    virtual bool flush() { return true; }

    virtual void showLeaderboardUI(const std::string& board) = 0;
    virtual void showAchievementsUI() = 0;
};

}  // namespace village
