#pragma once
// The headless game-services client: remembers every call in order (tests and village-sim read
// them) and answers sign-ins with a result the caller picks. Reports always succeed.

#include <string>
#include <vector>

#include "platform/services/game_services_client.h"

namespace village {

struct GameServicesCall {
    enum class Kind {
        Activate,
        Authenticate,
        Increment,
        Progress,
        Score,
        ShowLeaderboard,
        ShowAchievements
    };
    Kind kind = Kind::Activate;
    std::string id;     // achievement or board id; empty where the call has none
    double amount = 0;  // steps, progress or score
    friend bool operator==(const GameServicesCall&, const GameServicesCall&) = default;
};

class RecordingGameServices final : public GameServicesClient {
  public:
    using Kind = GameServicesCall::Kind;

    // What the next sign-ins answer.
    bool signInSucceeds = true;

    void activate() override;
    void authenticate(Done done) override;
    void incrementAchievement(const std::string& id, int steps, Done done) override;
    void reportProgress(const std::string& id, double progress, Done done) override;
    void reportScore(const std::string& board, long long score, Done done) override;
    void showLeaderboardUI(const std::string& board) override;
    void showAchievementsUI() override;

    const std::vector<GameServicesCall>& calls() const { return calls_; }
    std::vector<GameServicesCall> callsOf(Kind kind) const;
    void clear() { calls_.clear(); }

  private:
    void record(Kind kind, std::string id = {}, double amount = 0);
    std::vector<GameServicesCall> calls_;
};

}  // namespace village
