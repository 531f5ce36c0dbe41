#pragma once
// The settings store: everything the game keeps between runs, as named integers, floats and
// strings. Each write reaches the disk at once (SQLite, WAL journal, synchronous=NORMAL), so a
// killed process loses nothing that was set before it died.
//
// Values are also held in memory: reads never touch the disk, and a write that fails at run time
// (disk full, file gone) leaves the new value readable for the rest of the run. Such a change
// stays pending and is written again with the next write and at close; while anything is
// pending, `problem()` says so for the window to show, and `saveNow` at the end of a run tells
// whether everything reached the disk.
//
// A file the process may only read is refused at open rather than played on: the player would
// otherwise earn rewards that vanish at the end of the run. A run that means to leave the saved
// values alone asks for that with `openReadOnly`.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace village {

class ProfileLock;

class Settings {
  public:
    // Opens (or creates) <folder>/settings.db, creating the folder when missing, and holds the
    // profile's lock (see ProfileLock) while the store lives. A file that is not a readable
    // settings database is renamed aside, never overwritten, and the store starts fresh; the
    // text telling the player so comes back in `notice` (also on stderr and in the debug log).
    // Returns nullptr with the reason in `notice` when the folder cannot be written, the file
    // may only be read, or another running copy of the game has the profile (`inUse` is then
    // set).
    static std::unique_ptr<Settings> open(const std::string& folder, std::string* notice,
                                          bool* inUse = nullptr);
    // The values saved in <folder>, for a run that must leave them as they are: nothing on disk
    // is locked, created or written, and changes last for this run only. A missing file gives
    // an empty store. Null with the reason in `notice` when the file cannot be read.
    static std::unique_ptr<Settings> openReadOnly(const std::string& folder, std::string* notice);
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

    // Writes again whatever an earlier failure left unsaved. True when every change so far is
    // on disk (always for a store that saves nothing); otherwise false with the text for the
    // player, naming what is lost, in `report`. The game calls it as a run ends.
    bool saveNow(std::string* report);
    // While some change is not on disk, the text telling the player so; empty otherwise.
    const std::string& problem() const { return problem_; }
    // Opened with `openReadOnly`: nothing of this run is saved.
    bool readOnly() const { return readOnly_; }

    // The database file, or empty for the in-memory store.
    const std::string& path() const { return path_; }

  private:
    using Value = std::variant<int, float, std::string>;

    Settings();
    bool attach(sqlite3* db, const std::string& path, std::string* error);
    bool loadAll(sqlite3* db, std::string* error);
    void store(const std::string& key, Value value);
    bool writeOne(const std::string& key);
    bool noteError();
    bool execute(const char* sql);
    bool writePending();
    std::string unsavedList() const;
    std::string lostText() const;
    void reportWriteFailure();

    std::map<std::string, Value, std::less<>> values_;
    // Changes not on disk yet: keys whose value in memory (or absence) is still to be written,
    // and whether the removal of every key is.
    std::set<std::string, std::less<>> pending_;
    bool pendingClear_ = false;
    std::string problem_;
    std::string lastError_;
    std::string path_;
    std::unique_ptr<ProfileLock> lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    bool readOnly_ = false;
    bool toldStderr_ = false;
    bool reported_ = false;
};

}  // namespace village
