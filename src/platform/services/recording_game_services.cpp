/*
 * Appends each call to a list and answers at once, on the caller's own stack, with no service
 * behind it. The entry is written before `done` runs, so calls made from inside a callback come
 * after the call that caused them. The list grows until `clear`.
 */
#include "platform/services/recording_game_services.h"

namespace village {

void RecordingGameServices::record(Kind kind, std::string id, double amount) {
    calls_.push_back(GameServicesCall{kind, std::move(id), amount});
}

void RecordingGameServices::activate() {
    record(Kind::Activate);
}

void RecordingGameServices::authenticate(Done done) {
    // The amount holds the answer given, 1 or 0, so later changes to `signInSucceeds` do not alter
    // what was recorded.
    record(Kind::Authenticate, {}, signInSucceeds ? 1 : 0);
    if (done) done(signInSucceeds);
}

void RecordingGameServices::incrementAchievement(const std::string& id, int steps, Done done) {
    record(Kind::Increment, id, steps);
    if (done) done(true);
}

void RecordingGameServices::reportProgress(const std::string& id, double progress, Done done) {
    record(Kind::Progress, id, progress);
    if (done) done(true);
}

void RecordingGameServices::reportScore(const std::string& board, long long score, Done done) {
    record(Kind::Score, board, static_cast<double>(score));
    if (done) done(true);
}

void RecordingGameServices::showLeaderboardUI(const std::string& board) {
    record(Kind::ShowLeaderboard, board);
}

void RecordingGameServices::showAchievementsUI() {
    record(Kind::ShowAchievements);
}

std::vector<GameServicesCall> RecordingGameServices::callsOf(Kind kind) const {
    std::vector<GameServicesCall> out;
    for (const auto& c : calls_) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}

}  // namespace village
