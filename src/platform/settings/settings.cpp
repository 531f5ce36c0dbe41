#include "platform/settings/settings.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/base/debug_log.h"
#include "platform/settings/settings_file.h"

namespace village {
namespace {

// Values of the `kind` column.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

void tell(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    debugLog(text);
}

bool prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt, std::string* error) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK)
        return true;
    *error = sqlite3_errmsg(db);
    return false;
}

// Leaves a reusable statement ready for the next use.
void rewind(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

}  // namespace

std::unique_ptr<Settings> Settings::open(const std::string& folder, std::string* notice) {
    std::string path;
    std::string told;
    std::string error;
    sqlite3* db = openSettingsFile(folder, &path, &told, &error);
    if (!db) {
        if (notice) *notice = error;
        tell("settings: " + error);
        return nullptr;
    }
    std::unique_ptr<Settings> settings(new Settings());
    if (!settings->attach(db, path, &error)) {
        if (notice) *notice = "cannot use " + path + ": " + error;
        tell("settings: cannot use " + path + ": " + error);
        return nullptr;
    }
    if (!told.empty()) tell(told);
    if (notice) *notice = told;
    return settings;
}

std::unique_ptr<Settings> Settings::inMemory() {
    return std::unique_ptr<Settings>(new Settings());
}

Settings::~Settings() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(eraseAll_);
    sqlite3_close(db_);
}

bool Settings::attach(sqlite3* db, const std::string& path, std::string* error) {
    db_ = db;
    path_ = path;
    return prepare(db_, kSettingsUpsertSql, &upsert_, error) &&
           prepare(db_, kSettingsDeleteSql, &erase_, error) &&
           prepare(db_, kSettingsDeleteAllSql, &eraseAll_, error) && loadAll(error);
}

bool Settings::loadAll(std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare(db_, kSettingsSelectAllSql, &stmt, error)) return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        int kind = sqlite3_column_int(stmt, 1);
        int type = sqlite3_column_type(stmt, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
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
    *error = sqlite3_errmsg(db_);
    return false;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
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
    if (db_) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert_, 2, kKindInt);
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert_, 2, kKindFloat);
            sqlite3_bind_double(upsert_, 3, *f);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert_, 2, kKindString);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) reportWriteFailure("save", key);
        rewind(upsert_);
    }
    // Kept for this run even when the disk refused it.
    values_[key] = std::move(value);
}

void Settings::remove(const std::string& key) {
    values_.erase(key);
    if (!db_) return;
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(erase_) != SQLITE_DONE) reportWriteFailure("remove", key);
    rewind(erase_);
}

void Settings::removeAll() {
    values_.clear();
    if (!db_) return;
    if (sqlite3_step(eraseAll_) != SQLITE_DONE) reportWriteFailure("remove", "every key");
    rewind(eraseAll_);
}

void Settings::reportWriteFailure(const char* what, const std::string& key) {
    std::string text = std::string("settings: could not ") + what + " \"" + key + "\" in " + path_ +
                       ": " + sqlite3_errmsg(db_);
    if (int sysErr = sqlite3_system_errno(db_))
        text += std::string(" (") + std::strerror(sysErr) + ")";
    // The player keeps playing on the value in memory; the developer hears of every failure in
    // the debug log, and of the first on stderr even when no log is open.
    if (!toldStderr_) {
        toldStderr_ = true;
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    debugLog(text);
}

}  // namespace village
