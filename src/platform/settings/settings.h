#pragma once
// The settings store: everything the game keeps between runs, as named integers, floats and
// strings. Each write reaches the disk at once (SQLite, WAL journal, synchronous=NORMAL), so a
// killed process loses nothing that was set before it died.
//
// Values are also held in memory: reads never touch the disk, and a write that fails at run time
// (disk full, file gone) leaves the new value readable for the rest of the run and says so in the
// debug log.

#include <map>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace village {

class Settings {
  public:
    // Opens (or creates) <folder>/settings.db, creating the folder when missing. A file that is
    // not a readable settings database is renamed aside, never overwritten, and the store starts
    // fresh; the text telling the player so comes back in `notice` (also on stderr and in the
    // debug log). Returns nullptr with the reason in `notice` when the folder cannot be written.
    static std::unique_ptr<Settings> open(const std::string& folder, std::string* notice);
    // The same store with nothing on disk, for tests of other parts of the game.
    static std::unique_ptr<Settings> inMemory();

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // A missing key, or one written with another type, answers `def`. Keys are case-sensitive.
    int getInt(const std::string& key, int def) const;
    float getFloat(const std::string& key, float def) const;
    std::string getString(const std::string& key, const std::string& def) const;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    bool has(const std::string& key) const;
    // The game never deletes a key; these serve tests and developer tools.
    void remove(const std::string& key);
    void removeAll();

    // The database file, or empty for the in-memory store.
    const std::string& path() const { return path_; }

  private:
    using Value = std::variant<int, float, std::string>;

    Settings() = default;
    bool attach(sqlite3* db, const std::string& path, std::string* error);
    bool loadAll(std::string* error);
    void store(const std::string& key, Value value);
    void reportWriteFailure(const char* what, const std::string& key);

    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    bool toldStderr_ = false;
};

}  // namespace village
