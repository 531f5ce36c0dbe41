#include "platform/settings/settings_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace village {

// `kind` says which of the three types was written (0 int, 1 float, 2 string); `value` has no
// declared type so SQLite keeps each value exactly as bound.
const char* const kSettingsUpsertSql =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
const char* const kSettingsSelectAllSql = "SELECT key, kind, value FROM settings";
const char* const kSettingsDeleteSql = "DELETE FROM settings WHERE key = ?1";
const char* const kSettingsDeleteAllSql = "DELETE FROM settings";

namespace {

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value)";
// Another running copy of the game may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;
// SQLite's own side files, which belong to the database and travel with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};
// Opening needs room for the shared-memory file (32 KiB) and a first page of journal; with less
// free than this, a failure to open is put down to the full disk.
constexpr unsigned long long kRoomToOpen = 64 * 1024;

enum class Health { Good, Damaged, Unusable };

struct Check {
    Health health = Health::Good;
    std::string reason;
};

std::string sqliteReason(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    int sysErr = db ? sqlite3_system_errno(db) : 0;
    if (sysErr != 0) text += std::string(" (") + std::strerror(sysErr) + ")";
    return text;
}

// What keeps the folder from taking writes, in the player's words; empty when nothing shows.
std::string folderProblem(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return "the folder is on a read-only file system";
        const unsigned long long blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
        if (blocks * fs.f_frsize < kRoomToOpen) return "the disk is full";
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::string("the folder cannot be written (") + std::strerror(errno) + ")";
    return {};
}

// SQLite's own reason names the last system error it met, which after a refused write is often
// a side file it then failed to find; what is really wrong with the folder goes first.
std::string explain(const std::string& folder, const std::string& reason) {
    std::string problem = folderProblem(folder);
    return problem.empty() ? reason : problem;
}

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool execute(sqlite3* db, const char* sql, std::string* error) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    *error = sqliteReason(db, rc);
    return false;
}

// Runs SQLite's structural check and tries the store's statements against the file's layout.
// Nothing here writes, so a damaged file stays byte for byte as it was.
Check checkExisting(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        Check check{isDamage(rc) ? Health::Damaged : Health::Unusable, sqliteReason(db, rc)};
        sqlite3_finalize(stmt);
        return check;
    }
    auto* first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string verdict = first ? first : "";
    sqlite3_finalize(stmt);
    if (verdict != "ok") return {Health::Damaged, "damaged: " + verdict};

    stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        Check check{isDamage(rc) ? Health::Damaged : Health::Unusable, sqliteReason(db, rc)};
        sqlite3_finalize(stmt);
        return check;
    }
    bool empty = sqlite3_column_int(stmt, 0) == 0;
    sqlite3_finalize(stmt);
    if (empty) return {};

    for (const char* sql : {kSettingsUpsertSql, kSettingsSelectAllSql, kSettingsDeleteSql}) {
        stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            if (isDamage(rc) || (rc & 0xff) == SQLITE_ERROR)
                return {Health::Damaged, "not a settings file: " + std::string(sqlite3_errmsg(db))};
            return {Health::Unusable, sqliteReason(db, rc)};
        }
    }
    return {};
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing an existing file.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system or C library without the flag: check first, then rename.
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the damaged file and its side files to a free name beside it; answers that name.
bool moveAside(const std::string& path, std::string* aside, std::string* error) {
    std::string base = path + ".corrupt-" + timeStamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        bool taken = exists(candidate);
        for (const char* suffix : kSideSuffixes) taken = taken || exists(candidate + suffix);
        if (taken) continue;
        if (!renameNoReplace(path, candidate)) {
            if (errno == EEXIST) continue;
            *error = "cannot move " + path + " aside: " + std::strerror(errno);
            return false;
        }
        for (const char* suffix : kSideSuffixes) {
            if (exists(path + suffix) && !renameNoReplace(path + suffix, candidate + suffix)) {
                *error = "cannot move " + path + suffix + " aside: " + std::strerror(errno);
                return false;
            }
        }
        *aside = candidate;
        return true;
    }
    *error = "cannot find a free name to keep " + path + " aside";
    return false;
}

sqlite3* openConnection(const std::string& path, int flags, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *error = sqliteReason(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// SQLite opens lazily: the first read says whether the file can be read at all.
bool readable(sqlite3* db, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW) return true;
    *error = sqliteReason(db, rc);
    return false;
}

// A path as a file: URI, every byte that could mean something there written as %XX.
std::string fileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Journal, durability, table, and one write transaction to prove the folder takes writes.
bool prepareForUse(sqlite3* db, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        *error = sqliteReason(db, rc);
        sqlite3_finalize(stmt);
        return false;
    }
    auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    bool wal = mode && std::strcmp(mode, "wal") == 0;
    sqlite3_finalize(stmt);
    if (!wal) {
        *error = "the settings file cannot use a write-ahead journal here";
        return false;
    }
    return execute(db, "PRAGMA synchronous=NORMAL", error) && execute(db, kCreateSql, error) &&
           execute(db, "BEGIN IMMEDIATE; COMMIT", error);
}

}  // namespace

bool makeSettingsFolder(const std::string& folder, std::string* error) {
    if (folder.empty()) {
        *error = "no folder given for the settings file";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        *error = "cannot use " + folder +
                 " as the settings folder: " + (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

sqlite3* openSettingsFile(const std::string& folder, std::string* path, std::string* notice,
                          std::string* error) {
    if (!makeSettingsFolder(folder, error)) return nullptr;
    *path = (std::filesystem::path(folder) / "settings.db").string();

    std::string reason;
    if (exists(*path)) {
        sqlite3* db = openConnection(*path, SQLITE_OPEN_READWRITE, &reason);
        if (!db) {
            *error = "cannot open " + *path + ": " + explain(folder, reason);
            return nullptr;
        }
        // SQLite quietly falls back to reading a file it may not write. Every save would then
        // fail, so this is refused here, before any side file is made.
        if (sqlite3_db_readonly(db, "main") == 1) {
            sqlite3_close(db);
            std::string why = folderProblem(folder);
            if (why.empty() && ::access(path->c_str(), W_OK) != 0)
                why = std::string("the file cannot be written by this user (") +
                      std::strerror(errno) + ")";
            *error = "cannot save progress in " + *path + ": " +
                     (why.empty() ? std::string("the file opens read-only") : why);
            return nullptr;
        }
        // A damaged file must not be checkpointed into when this connection closes.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Check check = checkExisting(db);
        if (check.health == Health::Good) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            if (prepareForUse(db, &reason)) return db;
            sqlite3_close(db);
            *error = "cannot write settings in " + folder + ": " + explain(folder, reason);
            return nullptr;
        }
        sqlite3_close(db);
        if (check.health == Health::Unusable) {
            const std::string problem = folderProblem(folder);
            *error = problem.empty() ? "cannot read " + *path + ": " + check.reason
                                     : "cannot open " + *path + ": " + problem;
            return nullptr;
        }
        std::string aside;
        if (!moveAside(*path, &aside, error)) return nullptr;
        *notice = "The saved settings in " + *path + " could not be read (" + check.reason +
                  "). The file was kept as " + aside + " and the game starts with fresh settings.";
    }

    sqlite3* db = openConnection(*path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &reason);
    if (db && prepareForUse(db, &reason)) return db;
    sqlite3_close(db);
    *error = "cannot write settings in " + folder + ": " + explain(folder, reason);
    return nullptr;
}

sqlite3* readSettingsFile(const std::string& folder, std::string* path, std::string* error) {
    *path = (std::filesystem::path(folder) / "settings.db").string();
    if (!exists(*path)) return nullptr;
    std::string reason;
    sqlite3* db = openConnection(*path, SQLITE_OPEN_READONLY, &reason);
    if (db && !readable(db, &reason)) {
        sqlite3_close(db);
        db = nullptr;
    }
    // Reading needs SQLite's shared-memory index beside the file. On a read-only file system
    // nothing can be writing the file, and without a journal left beside it the main file holds
    // everything: it is read as it stands.
    struct statvfs fs {};
    if (!db && !exists(*path + "-wal") && ::statvfs(folder.c_str(), &fs) == 0 &&
        (fs.f_flag & ST_RDONLY)) {
        db = openConnection(fileUri(*path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            &reason);
    }
    if (!db) *error = "cannot read " + *path + ": " + explain(folder, reason);
    return db;
}

}  // namespace village
