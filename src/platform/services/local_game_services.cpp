/*
 * Keeps achievement progress and scores in memory, with a SQLite file behind them. Opening loads
 * the stored rows; after that, reads are answered from memory, and reports change memory and queue
 * what changed. tick writes the queue at intervals, and flush writes it at once in a single
 * transaction, as the destructor also does. An unlocked achievement stays unlocked with its first
 * date, and a score keeps the first day it was reached.
 */
#include "platform/services/local_game_services.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "platform/base/debug_log.h"

namespace village {
namespace {

// Safe to run at each opening, since existing tables are left alone. The key on board and score
// allows one row per distinct score, which the insert in flush relies on.
constexpr const char* kSchemaSql =
    "CREATE TABLE IF NOT EXISTS game_achievements(id TEXT PRIMARY KEY NOT NULL, "
    "steps INTEGER NOT NULL, unlocked INTEGER NOT NULL, unlocked_on TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS game_scores(board TEXT NOT NULL, score INTEGER NOT NULL, "
    "posted_on TEXT NOT NULL, PRIMARY KEY(board, score));";
constexpr int kBusyTimeoutMs = 2000;

// The message is copied before it is freed, and freeing null does nothing. `error` may be null
// when the caller has no use for the text.
bool exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// One prepared statement, finalised however the block is left.
struct Statement {
    // A failed prepare leaves stmt null, which callers test for; finalising null is harmless.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* stmt = nullptr;
};

// A NULL column reads as an empty string.
std::string column(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

// Turns a day of the year into a date by taking off whole months. Day 60 of 2024 loses January's
// 31 and leaves 29, which fits a leap February: 2024-02-29. In 2023 it goes on to 2023-03-01.
// Without a usable year the text is just "day 60".
std::string calendarDate(const LocalTime& t) {
    if (t.year <= 0) return "day " + std::to_string(t.dayOfYear);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = std::clamp(t.dayOfYear, 1, leapYear(t.year) ? 366 : 365), month = 0;
    while (month < 11) {
        const int length = kDays[month] + (month == 1 && leapYear(t.year) ? 1 : 0);
        if (day <= length) break;
        day -= length;
        ++month;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year % 10000, month + 1, day);
    return text;
}

// Answers null with the reason in `error`, which must not be null. An empty path gives a store in
// memory that lasts only as long as this object.
std::unique_ptr<LocalGameServices> LocalGameServices::open(const std::string& path,
                                                           std::vector<AchievementDef> table,
                                                           std::string* error) {
    std::unique_ptr<LocalGameServices> s(new LocalGameServices());
    // The table must be in place before load, which looks up each stored id in it.
    s->table_ = std::move(table);
    const std::string file = path.empty() ? ":memory:" : path;
    if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        *error = file + ": " + (s->db_ ? sqlite3_errmsg(s->db_) : "cannot be opened");
        // SQLite may hand out a handle even when opening fails; the destructor closes it as `s`
        // goes out of scope.
        return nullptr;
    }
    sqlite3_busy_timeout(s->db_, kBusyTimeoutMs);
    std::string reason;
    if (!exec(s->db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", &reason) ||
        !exec(s->db_, kSchemaSql, &reason) || !s->load(&reason)) {
        *error = file + ": game services store: " + reason;
        return nullptr;
    }
    return s;
}

LocalGameServices::~LocalGameServices() {
    if (db_) {
        // Writes what is still queued while the database is open; closing first would lose it.
        flush();
        sqlite3_close(db_);
    }
}

bool LocalGameServices::load(std::string* error) {
    Statement a(db_, "SELECT id, steps, unlocked, unlocked_on FROM game_achievements");
    if (!a.stmt) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    while (sqlite3_step(a.stmt) == SQLITE_ROW) {
        const std::string id = column(a.stmt, 0);
        const AchievementDef* def = find(id);
        if (!def) continue;  // an achievement this deployment no longer has
        AchievementProgress p;
        // The table's step count may have dropped since the row was written: 12 stored steps
        // against a goal of 10 load as 10.
        p.steps = std::clamp(sqlite3_column_int(a.stmt, 1), 0, def->steps);
        p.unlocked = sqlite3_column_int(a.stmt, 2) != 0;
        p.unlockedOn = column(a.stmt, 3);
        progress_[id] = p;
    }
    Statement b(db_, "SELECT board, score, posted_on FROM game_scores");
    if (!b.stmt) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    while (sqlite3_step(b.stmt) == SQLITE_ROW)
        scores_[column(b.stmt, 0)][sqlite3_column_int64(b.stmt, 1)] = column(b.stmt, 2);
    return true;
}

const AchievementDef* LocalGameServices::find(const std::string& id) const {
    for (const AchievementDef& d : table_)
        if (d.id == id) return &d;
    return nullptr;
}

std::string LocalGameServices::today() const {
    return calendarDate((clock_ ? clock_ : &systemClock_)->now());
}

void LocalGameServices::activate() {}

// There is no remote account, so having an open database counts as being signed in. The callback
// runs before this returns.
void LocalGameServices::authenticate(Done done) {
    signedIn_ = db_ != nullptr;
    if (done) done(signedIn_);
}

// Answers true for a valid report even when nothing changes, as with 0 steps or an achievement
// already unlocked. A negative count, an unknown id or a non-incremental achievement answers
// false.
void LocalGameServices::incrementAchievement(const std::string& id, int steps, Done done) {
    const AchievementDef* def = find(id);
    const bool ok = def && def->incremental() && steps >= 0;
    if (ok && steps > 0) {
        AchievementProgress& p = progress_[id];
        if (!p.unlocked) {
            // The sum is made in long long so that a huge step count cannot overflow, then held at
            // the goal: 8 + 5 of 10 is stored as 10 and unlocks.
            p.steps = static_cast<int>(
                std::min<long long>(static_cast<long long>(p.steps) + steps, def->steps));
            if (p.steps >= def->steps) {
                p.unlocked = true;
                p.unlockedOn = today();
            }
            changed_.push_back(id);
        }
    } else if (!ok) {
        debugLog("game services: no incremental achievement " + id);
    }
    if (done) done(ok);
}

// A known id answers true whatever the progress, so a report of 50.0 is accepted but leaves no
// trace.
void LocalGameServices::reportProgress(const std::string& id, double progress, Done done) {
    const AchievementDef* def = find(id);
    if (!def) debugLog("game services: no achievement " + id);
    // Only a full report unlocks; incremental ones complete through their steps.
    if (def && progress >= 100.0) {
        AchievementProgress& p = progress_[id];
        if (!p.unlocked) {
            p.unlocked = true;
            p.steps = def->steps;
            p.unlockedOn = today();
            changed_.push_back(id);
        }
    }
    if (done) done(def != nullptr);
}

void LocalGameServices::reportScore(const std::string& board, long long score, Done done) {
    const bool ok = !board.empty();
    if (ok) {
        auto& entries = scores_[board];
        // A repeated score is accepted but neither changes the stored day nor queues a write.
        if (!entries.contains(score)) {
            const std::string day = today();
            entries[score] = day;
            newScores_.push_back({board, {score, day}});
        }
    }
    if (done) done(ok);
}

// The flag tells the opener which screen is wanted: true for the leaderboard, false for the
// achievements. Without an opener nothing happens.
void LocalGameServices::showLeaderboardUI(const std::string& board) {
    if (opener_) opener_(*this, true, board);
}

void LocalGameServices::showAchievementsUI() {
    if (opener_) opener_(*this, false, {});
}

AchievementProgress LocalGameServices::progress(const std::string& id) const {
    auto it = progress_.find(id);
    return it == progress_.end() ? AchievementProgress{} : it->second;
}

std::vector<ScoreEntry> LocalGameServices::scores(const std::string& board) const {
    std::vector<ScoreEntry> out;
    auto it = scores_.find(board);
    if (it == scores_.end()) return out;
    // Entries are ordered by score, so walking backwards gives the highest first, up to
    // kShownScores.
    for (auto e = it->second.rbegin(); e != it->second.rend() && out.size() < kShownScores; ++e)
        out.push_back({e->first, e->second});
    return out;
}

void LocalGameServices::tick(Micros realNow) {
    if (!dirty() || realNow - lastWrite_ < kWriteInterval) return;
    // Set before the write, so a failed one is tried again after a full interval and not on the
    // next tick.
    lastWrite_ = realNow;
    flush();
}

// Answers true when there is nothing to write. On failure the queues stay as they were, so a later
// flush sends the same changes again.
bool LocalGameServices::flush() {
    if (!dirty() || !db_) return true;
    std::string error;
    // Takes the write lock at once, so a database busy past the timeout is noticed before any row
    // is written.
    if (!exec(db_, "BEGIN IMMEDIATE", &error)) {
        debugLog("game services: cannot write: " + error);
        return false;
    }
    bool ok = true;
    {
        Statement up(db_,
                     "INSERT INTO game_achievements(id, steps, unlocked, unlocked_on) "
                     "VALUES(?1, ?2, ?3, ?4) ON CONFLICT(id) DO UPDATE SET steps = "
                     "excluded.steps, unlocked = excluded.unlocked, unlocked_on = "
                     "excluded.unlocked_on");
        // One achievement can be queued many times between writes. unique drops only neighbouring
        // repeats, hence the sort; each id is then written once with its current progress.
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        for (const std::string& id : changed_) {
            const AchievementProgress& p = progress_[id];
            sqlite3_reset(up.stmt);
            sqlite3_bind_text(up.stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(up.stmt, 2, p.steps);
            sqlite3_bind_int(up.stmt, 3, p.unlocked ? 1 : 0);
            sqlite3_bind_text(up.stmt, 4, p.unlockedOn.c_str(), -1, SQLITE_TRANSIENT);
            // Once one step has failed, ok stays false and the remaining rows are not attempted.
            ok = ok && up.stmt && sqlite3_step(up.stmt) == SQLITE_DONE;
        }
        Statement score(db_,
                        "INSERT OR IGNORE INTO game_scores(board, score, posted_on) "
                        "VALUES(?1, ?2, ?3)");
        for (const auto& [board, entry] : newScores_) {
            sqlite3_reset(score.stmt);
            sqlite3_bind_text(score.stmt, 1, board.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(score.stmt, 2, entry.score);
            sqlite3_bind_text(score.stmt, 3, entry.postedOn.c_str(), -1, SQLITE_TRANSIENT);
            ok = ok && score.stmt && sqlite3_step(score.stmt) == SQLITE_DONE;
        }
    }
    if (!ok || !exec(db_, "COMMIT", &error)) {
        // A failed row leaves `error` empty, so the text is fetched here, before ROLLBACK can
        // replace it.
        if (error.empty()) error = sqlite3_errmsg(db_);
        exec(db_, "ROLLBACK", nullptr);
        debugLog("game services: cannot write: " + error);
        return false;
    }
    // Emptied only after the commit, when the rows are in the database.
    changed_.clear();
    newScores_.clear();
    return true;
}

}  // namespace village
