#pragma once
// The game-services client kept on this device: a local account, the achievements and the
// leaderboard in two tables of the settings database. Reports change memory at once and reach the
// disk in one transaction at most once a second (`tick`), when asked (`flush`: a level's end) and
// when the client closes, so a battle's many deposits cost no disk write each and a killed game
// loses at most the last second of reports.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/device_clock.h"
#include "platform/services/achievement_table.h"
#include "platform/services/game_services_client.h"
#include "platform/time/game_time.h"

struct sqlite3;

namespace village {

struct AchievementProgress {
    int steps = 0;           // incremental: steps so far, at most the target
    bool unlocked = false;   // completed or unlocked
    std::string unlockedOn;  // "2026-12-23" on the device's clock when it unlocked
};

struct ScoreEntry {
    long long score = 0;
    std::string postedOn;  // the day the score was first reached
};

class LocalGameServices final : public GameServicesClient {
  public:
    static constexpr Micros kWriteInterval = 1'000'000;  // real time between two writes at most
    static constexpr int kShownScores = 10;

    // Opens (or creates) the tables in the database at `path`; empty keeps them in memory only.
    // Null with the reason when the file cannot be used.
    static std::unique_ptr<LocalGameServices> open(const std::string& path,
                                                   std::vector<AchievementDef> table,
                                                   std::string* error);
    ~LocalGameServices() override;

    // The clock unlock and score dates are read from; the system clock until set.
    void setClock(const DeviceClock* clock) { clock_ = clock; }
    // What opens the achievements and leaderboard screens (the window's or a test's).
    using ScreenOpener =
        std::function<void(const LocalGameServices&, bool leaderboard, const std::string& board)>;
    void setScreenOpener(ScreenOpener opener) { opener_ = std::move(opener); }

    void activate() override;
    // The local account signs in whenever its store is usable.
    void authenticate(Done done) override;
    void incrementAchievement(const std::string& id, int steps, Done done) override;
    void reportProgress(const std::string& id, double progress, Done done) override;
    void reportScore(const std::string& board, long long score, Done done) override;
    void showLeaderboardUI(const std::string& board) override;
    void showAchievementsUI() override;

    // Writes what changed if `realNow` is a write interval past the last write.
    void tick(Micros realNow);
    // Writes what changed now, in one transaction; false (the changes kept for the next try) when
    // the disk refused.
    bool flush() override;
    bool dirty() const { return !changed_.empty() || !newScores_.empty(); }

    bool signedIn() const { return signedIn_; }
    const std::string& accountName() const { return account_; }
    const std::vector<AchievementDef>& table() const { return table_; }
    AchievementProgress progress(const std::string& id) const;
    // The board's best scores, highest first, at most kShownScores.
    std::vector<ScoreEntry> scores(const std::string& board) const;

  private:
    LocalGameServices() = default;
    bool load(std::string* error);
    const AchievementDef* find(const std::string& id) const;
    std::string today() const;

    sqlite3* db_ = nullptr;
    std::vector<AchievementDef> table_;
    std::map<std::string, AchievementProgress> progress_;
    std::map<std::string, std::map<long long, std::string>> scores_;  // board → score → day
    std::vector<std::string> changed_;                                // achievement ids to write
    std::vector<std::pair<std::string, ScoreEntry>> newScores_;
    Micros lastWrite_ = 0;
    const DeviceClock* clock_ = nullptr;
    SystemClock systemClock_;
    ScreenOpener opener_;
    std::string account_ = "Player";
    bool signedIn_ = false;
};

// "2026-12-23" for day 357 of 2026; without a year only the day of the year ("day 357").
std::string calendarDate(const LocalTime& t);

}  // namespace village
