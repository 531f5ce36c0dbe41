/*
 * Answers reads from a map in memory and carries its changes to a SQLite file. Opening takes the
 * profile lock, opens the file, prepares the statements and loads the rows into the map. A change
 * updates the map first, then notes the key in `pending_`, and `writePending` saves the noted keys
 * with the values the map holds by then. A failed write leaves the notes in place for the next
 * change, `saveNow` or the destructor to try again. A store without a database handle skips the
 * disk part.
 */
#include "platform/settings/settings.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/base/debug_log.h"
#include "platform/settings/profile_lock.h"
#include "platform/settings/settings_file.h"

namespace village {
namespace {

// Values of the `kind` column.
constexpr int kKindInt = 0;
// These numbers are saved with the rows, so renumbering them would make loadAll drop or mistype
// values already on disk.
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

void tell(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    debugLog(text);
}

bool prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt, std::string* error) {
    // On failure SQLite sets the statement to null, and finalizing null does nothing, so the
    // destructor needs no check for a half-prepared store.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK)
        return true;
    *error = sqlite3_errmsg(db);
    return false;
}

// Leaves a reusable statement ready for the next use.
void rewind(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    // A reset keeps the bound values, so they are cleared separately.
    sqlite3_clear_bindings(stmt);
}

}  // namespace

std::unique_ptr<Settings> Settings::open(const std::string& folder, std::string* notice,
                                         bool* inUse) {
    std::string path;
    std::string told;
    std::string error;
    bool busy = false;
    if (inUse) *inUse = false;
    // The lock comes before the file is touched: a second copy must not even move aside a file
    // it found half-written by the first.
    std::unique_ptr<ProfileLock> lock;
    if (makeSettingsFolder(folder, &error)) lock = ProfileLock::acquire(folder, &error, &busy);
    sqlite3* db = lock ? openSettingsFile(folder, &path, &told, &error) : nullptr;
    if (!db) {
        if (notice) *notice = error;
        if (inUse) *inUse = busy;
        tell("settings: " + error);
        return nullptr;
    }
    std::unique_ptr<Settings> settings(new Settings());
    // The store owns the lock from here. Members are destroyed after the destructor's body, so the
    // database is closed before another copy can take the profile.
    settings->lock_ = std::move(lock);
    if (!settings->attach(db, path, &error)) {
        if (notice) *notice = "cannot use " + path + ": " + error;
        tell("settings: cannot use " + path + ": " + error);
        return nullptr;
    }
    if (!told.empty()) tell(told);
    if (notice) *notice = told;
    return settings;
}

std::unique_ptr<Settings> Settings::openReadOnly(const std::string& folder, std::string* notice) {
    std::unique_ptr<Settings> settings(new Settings());
    settings->readOnly_ = true;
    std::string error;
    // A null handle with no error means there is no file, which gives an empty store. The handle
    // stays local and `db_` stays null, which is what keeps later changes off the disk.
    sqlite3* db = readSettingsFile(folder, &settings->path_, &error);
    if (!db && !error.empty()) {
        if (notice) *notice = error;
        tell("settings: " + error);
        return nullptr;
    }
    const bool loaded = !db || settings->loadAll(db, &error);
    sqlite3_close(db);
    if (!loaded) {
        if (notice) *notice = "cannot read " + settings->path_ + ": " + error;
        tell("settings: cannot read " + settings->path_ + ": " + error);
        return nullptr;
    }
    if (notice) notice->clear();
    return settings;
}

std::unique_ptr<Settings> Settings::inMemory() {
    return std::unique_ptr<Settings>(new Settings());
}

Settings::Settings() = default;

Settings::~Settings() {
    // One last try at the pending changes. The loss is told here only if saveNow has not already
    // handed it to its caller.
    if (db_ && !writePending() && !reported_) tell("settings: " + lostText());
    // Statements go before the connection, because sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(eraseAll_);
    sqlite3_close(db_);
}

bool Settings::attach(sqlite3* db, const std::string& path, std::string* error) {
    // The handle is taken over before anything can fail, so when open drops the store after an
    // error, the destructor closes it.
    db_ = db;
    path_ = path;
    return prepare(db_, kSettingsUpsertSql, &upsert_, error) &&
           prepare(db_, kSettingsDeleteSql, &erase_, error) &&
           prepare(db_, kSettingsDeleteAllSql, &eraseAll_, error) && loadAll(db_, error);
}

bool Settings::loadAll(sqlite3* db, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare(db, kSettingsSelectAllSql, &stmt, error)) return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        int kind = sqlite3_column_int(stmt, 1);
        // The stored type is read before the value, since fetching a column as another type may
        // convert it. It must agree with `kind`, or the row is skipped.
        int type = sqlite3_column_type(stmt, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            // A number outside int is skipped rather than cut down: 3000000000 falls through to
            // the log line below, and getInt then answers its default.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                values_[key] = static_cast<int>(v);
                continue;
            }
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            values_[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
            continue;
        } else if (kind == kKindString && type == SQLITE_TEXT) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            values_[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
            continue;
        }
        // Edited by hand or by a tool: the readers get their defaults for this key.
        debugLog("settings: ignoring unreadable value of \"" + key + "\"");
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return true;
    *error = sqlite3_errmsg(db);
    // Rows read before the failure stay in the map, but both callers discard the store on false,
    // so a partly loaded one is never played on.
    return false;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // No conversion between types: a key holding the int 3 gives getFloat its default, not 3.0.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float Settings::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void Settings::setInt(const std::string& key, int value) {
    store(key, value);
}
void Settings::setFloat(const std::string& key, float value) {
    store(key, value);
}
void Settings::setString(const std::string& key, const std::string& value) {
    store(key, value);
}

bool Settings::has(const std::string& key) const {
    return values_.count(key) != 0;
}

void Settings::store(const std::string& key, Value value) {
    // Kept for this run even when the disk refuses it.
    values_[key] = std::move(value);
    if (!db_) return;
    // The key is noted, not the value, so several changes to one key during a disk failure end as
    // a single write of the latest value.
    pending_.insert(key);
    writePending();
}

void Settings::remove(const std::string& key) {
    values_.erase(key);
    if (!db_) return;
    pending_.insert(key);
    writePending();
}

void Settings::removeAll() {
    values_.clear();
    if (!db_) return;
    // Earlier changes to single keys are overtaken by the clearing. Keys set afterwards are noted
    // anew and written after it.
    pending_.clear();
    pendingClear_ = true;
    writePending();
}

// Writes the key's value in memory, or deletes the key when it has none.
bool Settings::writeOne(const std::string& key) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
    // Parameter 1 is the key in both statements; kind and value, 2 and 3, are bound for the upsert
    // alone.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it != values_.end()) {
        const Value& value = it->second;
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(stmt, 2, kKindInt);
            sqlite3_bind_int(stmt, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(stmt, 2, kKindFloat);
            sqlite3_bind_double(stmt, 3, *f);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_int(stmt, 2, kKindString);
            sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    const bool done = sqlite3_step(stmt) == SQLITE_DONE || noteError();
    // Needed after a failure too: SQLite refuses new bindings on a statement that was stepped and
    // not reset.
    rewind(stmt);
    return done;
}

// Keeps SQLite's reason for the failure that just happened, before a reset can clear it; always
// false.
bool Settings::noteError() {
    lastError_ = sqlite3_errmsg(db_);
    if (int sysErr = sqlite3_system_errno(db_))
        lastError_ += std::string(" (") + std::strerror(sysErr) + ")";
    return false;
}

bool Settings::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || noteError();
}

// Every pending change in one transaction (a single one on its own, as it always is while the
// disk takes writes), so a failure leaves the file as it was and everything still pending.
bool Settings::writePending() {
    if (pending_.empty() && !pendingClear_) return true;
    // One changed key gives 1 and runs without an explicit transaction; a clearing plus one key
    // gives 2 and needs one.
    const bool several = pending_.size() + (pendingClear_ ? 1 : 0) > 1;
    bool ok = !several || execute("BEGIN IMMEDIATE");
    // The clearing must come before the keys, or it would delete the values set after it.
    if (ok && pendingClear_) {
        ok = sqlite3_step(eraseAll_) == SQLITE_DONE || noteError();
        rewind(eraseAll_);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = writeOne(*it);
    if (ok && several) ok = execute("COMMIT");
    // `lastError_` already holds the cause. The rollback below bypasses `execute`, so a failure of
    // its own cannot replace it.
    if (!ok) {
        // SQLite may already have rolled back on a full disk; if not, this does.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        reportWriteFailure();
        return false;
    }
    pending_.clear();
    pendingClear_ = false;
    // A later failure is a new loss, so the destructor may speak of it again.
    reported_ = false;
    if (!problem_.empty()) {
        problem_.clear();
        std::string text = "settings: the changes that had failed are saved in " + path_ + " now";
        if (toldStderr_) std::fprintf(stderr, "%s\n", text.c_str());
        debugLog(text);
        toldStderr_ = false;
    }
    return true;
}

std::string Settings::unsavedList() const {
    constexpr size_t kNamed = 8;
    std::string list = pendingClear_ ? "the removal of every key" : "";
    size_t named = 0;
    for (const std::string& key : pending_) {
        // With 10 keys pending, the first 8 are quoted and " and 2 more" follows; with exactly 8
        // the loop ends before this and nothing is added.
        if (named == kNamed) {
            list += " and " + std::to_string(pending_.size() - kNamed) + " more";
            break;
        }
        list += (list.empty() ? "\"" : ", \"") + key + "\"";
        ++named;
    }
    return list;
}

void Settings::reportWriteFailure() {
    problem_ = "Progress is not being saved: " + lastError_;
    const std::string text =
        "settings: could not save " + unsavedList() + " in " + path_ + ": " + lastError_;
    // Play goes on with the values in memory, and the changes are tried again with every write.
    // The developer hears of every failure in the debug log, and of the first of a run of them on
    // stderr even when no log is open.
    if (!toldStderr_) {
        toldStderr_ = true;
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    debugLog(text);
}

std::string Settings::lostText() const {
    return "progress not saved: could not write " + unsavedList() + " to " + path_ + ": " +
           lastError_;
}

bool Settings::saveNow(std::string* report) {
    // The destructor still tries once more after a false here, so changes reported as lost may yet
    // be saved.
    if (!db_ || writePending()) return true;
    reported_ = true;
    if (report) *report = lostText();
    return false;
}

}  // namespace village
