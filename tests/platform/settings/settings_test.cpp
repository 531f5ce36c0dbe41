/*
 * Exercises the Settings store against real files in a temporary folder: typed values across a
 * reopen, a killed process, damaged files, refused writes, permissions, and a second opener. The
 * fixture makes one folder per test, and openStore opens the store in it. An open profile refuses
 * a second writer, so a test lets go of one store before it opens the next. Cases that need
 * another user or a private mount run in a forked child, which hands its findings back as lines of
 * text. Log capture and the file-size limit belong to the whole process, so they are put back
 * after use.
 */
#include "platform/settings/settings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "platform/base/debug_log.h"

namespace village {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// instead of throwing.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the bytes
// are in the file before a store opens it.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Side files share the prefix of the database they belong to, so they are filtered out: a damaged
// database kept with its journal counts as one entry, not two.
std::vector<fs::path> asideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    // Directory order is unspecified; sorting by name makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array, and
        // folder_ is taken from it only after the call.
        char pattern[] = "/tmp/settings-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // The capture points at a vector local to a test. A failed ASSERT can leave the test while
        // the capture is still set, and later log lines would then go to a destroyed vector.
        DebugLog::setCapture(nullptr);
        fs::remove_all(folder_);
    }

    // The caller owns the store, and dropping it closes the profile. A failed open is recorded as
    // a test failure with its reason, but null is still returned, since EXPECT does not stop the
    // test.
    std::unique_ptr<Settings> openStore(std::string* notice = nullptr) {
        std::string ignored;
        auto store = Settings::open(folder_.string(), notice ? notice : &ignored);
        EXPECT_NE(store, nullptr) << (notice ? *notice : ignored);
        return store;
    }

    fs::path dbPath() const { return folder_ / "settings.db"; }

    fs::path folder_;
};

// Writes every type, overwrites with another type, removes; `reopen` gives the store as the
// next run would see it (the same object for the in-memory store).
void exerciseTypes(const std::function<Settings&(bool reopen)>& store) {
    Settings& first = store(false);
    first.setInt("level", 7);
    // The lowest int, written as a subtraction because 2147483648 does not fit an int.
    first.setInt("coin", -2147483647 - 1);
    first.setFloat("farmerMine", 0.25f);
    first.setFloat("totaltime", 899.9f);
    first.setString("farmerskinstr", "0,2,1");
    first.setString("empty", "");
    // Differs from "level" in case alone and holds another type, so a store that folded case would
    // lose the 7.
    first.setString("Level", "other case");
    first.setInt("changes", 1);
    first.setString("changes", "now a string");
    first.setInt("gone", 3);
    first.remove("gone");

    // For the file store this call destroys the object behind `first`, so `first` must not be used
    // from here on.
    Settings& s = store(true);
    EXPECT_EQ(s.getInt("level", 1), 7);
    EXPECT_EQ(s.getInt("coin", 0), -2147483647 - 1);
    // Exact equality is meant. 0.25 has an exact binary form but 899.9 has not, so rounding on the
    // way to the file and back would show in the next check.
    EXPECT_EQ(s.getFloat("farmerMine", 0), 0.25f);
    EXPECT_EQ(s.getFloat("totaltime", 0), 899.9f);
    EXPECT_EQ(s.getString("farmerskinstr", "0"), "0,2,1");
    // An empty string is a stored value, distinct from an absent key, so the default must not
    // appear.
    EXPECT_EQ(s.getString("empty", "def"), "");
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.getString("Level", ""), "other case");
    EXPECT_EQ(s.getInt("level", 1), 7) << "keys are case-sensitive";
    EXPECT_FALSE(s.has("LEVEL"));
    EXPECT_FALSE(s.has("gone"));
    EXPECT_EQ(s.getInt("missing", 42), 42);

    // Another type than the one written answers the default.
    EXPECT_EQ(s.getFloat("level", 1.5f), 1.5f);
    // No conversion takes place: the int 7 does not come back as the text "7".
    EXPECT_EQ(s.getString("level", "def"), "def");
    EXPECT_EQ(s.getInt("farmerMine", 9), 9);
    EXPECT_EQ(s.getInt("farmerskinstr", 9), 9);
    // This key held the int 1 before it became a string. Getting 5 shows that the old int was
    // replaced and not kept beside the new value.
    EXPECT_EQ(s.getInt("changes", 5), 5);
    EXPECT_EQ(s.getString("changes", ""), "now a string");

    // The store is fetched again after the clearing, so for the file store the checks read what
    // was saved and not what was in memory.
    s.removeAll();
    Settings& fresh = store(true);
    EXPECT_FALSE(fresh.has("level"));
    EXPECT_EQ(fresh.getInt("level", 1), 1);
}

TEST_F(SettingsTest, EachTypeRoundTripsThroughTheFile) {
    std::unique_ptr<Settings> current;
    // The flag is ignored because both calls reopen. Without the reset, openStore would run before
    // the assignment released the old store, and the profile would still be in use.
    exerciseTypes([&](bool) -> Settings& {
        current.reset();  // the previous run closes before the next opens
        current = openStore();
        return *current;
    });
}

TEST_F(SettingsTest, InMemoryStoreBehavesTheSame) {
    auto memory = Settings::inMemory();
    exerciseTypes([&](bool) -> Settings& { return *memory; });
    EXPECT_TRUE(memory->path().empty());
}

TEST_F(SettingsTest, KeysAndValuesWithQuotesAndSqlAreStoredVerbatim) {
    // Text that would change the meaning of a statement if pasted into SQL: quotes, a statement
    // end, LIKE wildcards and a parameter mark. The last key gives its length, 3 + 1 + 6 = 10,
    // because the string would otherwise end at the NUL.
    const std::vector<std::string> keys = {
        "'; DROP TABLE settings; --",
        "x' OR '1'='1",
        "\"quoted\"",
        "a%_b",
        "?1",
        "semi;colon",
        "käse ☃",
        std::string("nul\0inside", 10),
    };
    {
        auto s = openStore();
        for (size_t i = 0; i < keys.size(); ++i) {
            // Each key gets its own number, 102 for the third one for instance, so two keys taken
            // for each other are noticed. The text goes under a separate key because a second
            // write to the same key would replace the int.
            s->setInt(keys[i], static_cast<int>(i) + 100);
            s->setString(keys[i] + "/text", keys[i]);
        }
    }
    auto s = openStore();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(s->getInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
        EXPECT_EQ(s->getString(keys[i] + "/text", ""), keys[i]);
    }
    EXPECT_FALSE(s->has("nul")) << "a key is not cut at a NUL byte";
}

TEST_F(SettingsTest, WriteSurvivesProcessKilledRightAfterIt) {
    // The fork comes before the parent opens a store, so the child inherits no database handle.
    // The child leaves by signal or _exit and so does not return into the test runner.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string notice;
        auto s = Settings::open(folder_.string(), &notice);
        if (!s) _exit(3);
        s->setInt("coin", 1234);
        s->setFloat("totaltime", 321.5f);
        s->setString("farmerskinstr", "0,2");
        // SIGKILL cannot be caught and runs no destructors, so the store gets no chance to save at
        // close. What the parent finds later was written by the setters themselves.
        kill(getpid(), SIGKILL);
        _exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells the intended death from an early exit, such as code 3 when the child could not open
    // the store.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    auto s = openStore();
    EXPECT_EQ(s->getInt("coin", 0), 1234);
    EXPECT_EQ(s->getFloat("totaltime", 0), 321.5f);
    EXPECT_EQ(s->getString("farmerskinstr", "0"), "0,2");
}

// A real settings file of several pages, to be damaged by the cases below.
std::string wellFormedDatabase(const fs::path& scratch) {
    // 300 values of 200 bytes make at least 60000 bytes, enough for several pages. The inner block
    // closes the store before the file is read, because recent changes may still sit in the
    // journal.
    fs::create_directories(scratch);
    {
        std::string notice;
        auto s = Settings::open(scratch.string(), &notice);
        for (int i = 0; i < 300; ++i)
            s->setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    return readFile(scratch / "settings.db");
}

// Gives an intact SQLite file with a foreign table, so a check for damage alone would accept it.
// The database is closed before its bytes are read, and the file is removed since the bytes are
// all the caller needs.
std::string databaseWithOtherLayout(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE players(name TEXT, score INTEGER); INSERT INTO players "
                 "VALUES('ann', 3)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

TEST_F(SettingsTest, DamagedFilesAreKeptAsideByteForByteAndTheStoreStartsFresh) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string good = wellFormedDatabase(folder_ / "scratch");
    // Guarantees that the bytes overwritten from offset 4096 exist, and that a third of the file,
    // over 5461 bytes, still reaches past them.
    ASSERT_GT(good.size(), 16384u);
    std::string pageDamaged = good;
    // The header of the table's root page: a value's bytes could be damaged unnoticed, but this
    // the file's own check finds.
    for (size_t i = 4096; i < 4096 + 12; ++i) pageDamaged[i] = '\xff';

    struct Case {
        const char* name;
        std::string bytes;
        std::string wal;  // a side file that must move with it, when not empty
    };
    const std::vector<Case> cases = {
        {"random bytes", noise, "stale journal bytes"},
        {"text file", "coin=5\nlevel=3\n", ""},
        {"truncated database", good.substr(0, good.size() / 3), ""},
        {"header only", good.substr(0, 60), ""},
        {"damaged page", pageDamaged, ""},
        {"other program's database", databaseWithOtherLayout(folder_ / "other.db"), ""},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path caseFolder = folder_ / "case";
        // Starting from an empty folder lets each case expect exactly one file kept aside.
        fs::remove_all(caseFolder);
        fs::create_directories(caseFolder);
        writeFile(caseFolder / "settings.db", c.bytes);
        if (!c.wal.empty()) writeFile(caseFolder / "settings.db-wal", c.wal);

        std::vector<std::string> log;
        DebugLog::setCapture(&log);
        std::string notice;
        auto s = Settings::open(caseFolder.string(), &notice);
        DebugLog::setCapture(nullptr);
        ASSERT_NE(s, nullptr) << notice;

        // The journal must be renamed along with its database, under the same new name plus
        // "-wal". Left behind, it would lie beside the fresh settings.db as if it belonged to it.
        std::vector<fs::path> aside = asideFiles(caseFolder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes) << "the damaged file is kept as it was";
        if (!c.wal.empty()) {
            EXPECT_EQ(readFile(aside[0].string() + "-wal"), c.wal);
        }
        EXPECT_NE(notice.find(aside[0].string()), std::string::npos) << notice;
        // Compares whole entries: the log must hold the very text that the caller received.
        EXPECT_NE(std::find(log.begin(), log.end(), notice), log.end()) << "told in the debug log";

        // The sound database the damaged copies were made from has this key, so finding it would
        // mean old content had leaked into the fresh store.
        EXPECT_FALSE(s->has("key1"));
        s->setInt("level", 2);
        // Closes the profile so that it can be opened again. The empty notice below then shows
        // that the replacement file is accepted without another rescue.
        s.reset();
        std::string secondNotice;
        s = Settings::open(caseFolder.string(), &secondNotice);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(secondNotice.empty()) << secondNotice;
        EXPECT_EQ(s->getInt("level", 1), 2);
    }
}

TEST_F(SettingsTest, ASecondDamagedFileNeverReplacesTheFirstKeptAside) {
    for (const char* junk : {"first junk", "second junk", "third junk"}) {
        writeFile(dbPath(), junk);
        // The returned store is a temporary that closes at the end of this statement, so the next
        // round can overwrite the file.
        openStore();
    }
    std::vector<fs::path> aside = asideFiles(folder_);
    // The three rescues follow each other at once, so the names chosen must differ even without
    // time passing between them.
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> kept;
    for (const auto& path : aside) kept.insert(readFile(path));
    EXPECT_EQ(kept, (std::set<std::string>{"first junk", "second junk", "third junk"}));
}

TEST_F(SettingsTest, FolderThatCannotBeWrittenGivesTheReason) {
    writeFile(folder_ / "plain-file", "x");
    // A folder occupies the name of the database file, so the parent can be written to but the
    // file cannot be opened.
    fs::create_directories(folder_ / "dir-in-the-way" / "settings.db");
    struct Case {
        const char* name;
        fs::path folder;
    };
    std::vector<Case> cases = {
        {"folder is a file", folder_ / "plain-file"},
        {"folder below a file", folder_ / "plain-file" / "profile"},
        {"settings.db is a folder", folder_ / "dir-in-the-way"},
        {"no folder", ""},
    };
    // Permissions stop everyone but root.
    if (geteuid() != 0) {
        fs::create_directories(folder_ / "read-only");
        // Mode 0500 lets the owner list and enter the folder but create nothing in it.
        chmod((folder_ / "read-only").c_str(), 0500);
        cases.push_back({"read-only folder", folder_ / "read-only"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string notice;
        auto s = Settings::open(c.folder.string(), &notice);
        EXPECT_EQ(s, nullptr);
        EXPECT_FALSE(notice.empty());
        // Searching for an empty string succeeds at once, so the check would prove nothing for the
        // case without a folder.
        if (!c.folder.empty()) {
            EXPECT_NE(notice.find(c.folder.string()), std::string::npos) << notice;
        }
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "dir-in-the-way" / "settings.db")) << "left alone";
    // Gives write permission back before the fixture deletes the tree. For root the folder was not
    // made, and the call just fails.
    chmod((folder_ / "read-only").c_str(), 0700);
}

// A full disk, played by a file-size limit on this process: the journal may not grow past the
// size it has now, so the next write fails as it would with no space left.
class FullDisk {
  public:
    explicit FullDisk(const fs::path& wal) {
        // The old limit is saved before it is changed. SIGXFSZ has to be ignored, as its default
        // action ends the process, whereas an ignored one lets the write return an error that the
        // store can handle.
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved_;
        // Only the soft limit is lowered, so an ordinary user can raise it again. With no journal
        // yet the limit is 0 and no regular file can grow at all.
        tight.rlim_cur = fs::exists(wal) ? fs::file_size(wal) : 0;
        ok_ = setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FullDisk() { clear(); }
    // May run twice, once by hand and once from the destructor, since it puts the same saved
    // values back.
    void clear() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(SettingsTest, ChangesTheDiskRefusedAreWrittenWithTheNextWriteOrAtClose) {
    for (const bool atClose : {false, true}) {
        SCOPED_TRACE(atClose ? "at close" : "with the next write");
        // Each round needs its own empty profile, or the values saved by the first would satisfy
        // the checks of the second.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        auto s = openStore();
        s->setInt("coin", 5);
        // Saved while there is still room, so that the removal refused later has something on disk
        // to remove.
        s->setInt("gone", 1);

        std::vector<std::string> log;
        DebugLog::setCapture(&log);
        {
            // The limit covers every file this process writes, so the block ends before the
            // checks.
            FullDisk full(folder_ / "settings.db-wal");
            ASSERT_TRUE(full.ok());
            s->setInt("review", 1);
            s->setFloat("swordDamage", 22.5f);
            s->remove("gone");
        }
        DebugLog::setCapture(nullptr);
        EXPECT_EQ(s->getInt("review", 0), 1) << "the value stays for this run";
        EXPECT_NE(s->problem(), "") << "the window has something to show";
        ASSERT_FALSE(log.empty());
        // Waiting changes are listed by key and not by time: "gone" was changed last but is named
        // first.
        EXPECT_NE(log.back().find("\"gone\", \"review\", \"swordDamage\""), std::string::npos)
            << log.back();

        if (!atClose) {
            // One successful write carries the three waiting changes with it, which is why the
            // problem clears although they are not set again.
            s->setInt("coin", 6);
            EXPECT_EQ(s->problem(), "");
        }
        // In the at-close round nothing was written since the limit was lifted, so this destructor
        // has to save the changes.
        s.reset();
        s = openStore();
        EXPECT_EQ(s->getInt("review", 0), 1);
        EXPECT_EQ(s->getFloat("swordDamage", 20), 22.5f);
        EXPECT_FALSE(s->has("gone"));
        EXPECT_EQ(s->getInt("coin", 0), atClose ? 5 : 6);
    }
}

TEST_F(SettingsTest, ChangesThatStillCannotBeWrittenAreNamedWhenTheRunEnds) {
    auto s = openStore();
    s->setInt("coin", 5);
    std::string report;
    // Puts coin safely on disk first, so that its absence at the end proves the clearing was
    // written.
    ASSERT_TRUE(s->saveNow(&report));
    {
        FullDisk full(dbPath().string() + "-wal");
        ASSERT_TRUE(full.ok());
        s->removeAll();
        s->setInt("review", 1);
        EXPECT_FALSE(s->saveNow(&report));
    }
    // The clearing counts as one change and is named before the key set after it.
    EXPECT_NE(report.find("the removal of every key, \"review\""), std::string::npos) << report;
    EXPECT_NE(report.find(dbPath().string()), std::string::npos) << report;
    EXPECT_NE(s->problem(), "");

    // Room again: the clearing and the key after it land in that order.
    EXPECT_TRUE(s->saveNow(&report));
    EXPECT_EQ(s->problem(), "");
    s.reset();
    s = openStore();
    // A lost clearing would bring coin back, and a clearing written last would take the new key
    // away as well.
    EXPECT_FALSE(s->has("coin"));
    EXPECT_EQ(s->getInt("review", 0), 1);
}

// Runs `body` in a child process, as `user` when this process is root (others cannot change
// who they are, and for them a file's own permissions already hold). Answers the lines `body`
// returned.
std::vector<std::string> inChild(const std::function<std::vector<std::string>()>& body,
                                 uid_t user = 65534) {
    // The child writes to out[1] and the parent reads from out[0].
    int out[2];
    if (pipe(out) != 0) return {"pipe failed"};
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
            _exit(3);
        // Lines are joined by newlines and split again by the parent, so an entry that contains a
        // newline arrives as two.
        std::string text;
        for (const std::string& line : body()) text += line + "\n";
        ssize_t put = write(out[1], text.data(), text.size());
        _exit(put == static_cast<ssize_t>(text.size()) ? 0 : 4);
    }
    // The parent must close its copy of the write end, or the read loop would wait forever for an
    // end of file.
    close(out[1]);
    std::string text;
    char buf[4096];
    // Reads to the end before waiting. Waiting first could block both sides if the child filled
    // the pipe.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A failed child adds a line of its own, so callers that check the number of lines or their
    // text notice it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        lines.push_back("child ended with status " + std::to_string(status));
    return lines;
}

// Two opens in a row, as two starts of the game would see the store.
std::vector<std::string> openTwice(const std::string& folder) {
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        std::string notice;
        auto s = Settings::open(folder, &notice);
        // The store closes at the end of each round, so the second open is not refused because of
        // the first. A sound profile gives "opened" twice.
        seen.push_back(s ? "opened" : notice);
    }
    return seen;
}

TEST_F(SettingsTest, AFileThisUserMayOnlyReadIsRefusedAtOpenAndLeftAsItWas) {
    openStore()->setInt("coin", 5);
    const std::string before = readFile(dbPath());
    ASSERT_EQ(chmod(dbPath().c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);  // another user's profile folder, writable

    // As root, the child becomes another user, for whom 0444 means read only. Otherwise it stays
    // the owner, whom that mode stops as well.
    std::vector<std::string> seen = inChild([&] { return openTwice(folder_.string()); });
    ASSERT_EQ(seen.size(), 2u);
    for (const std::string& notice : seen) {
        EXPECT_NE(notice.find("cannot save progress in " + dbPath().string()), std::string::npos)
            << notice;
        EXPECT_NE(notice.find("cannot be written by this user (Permission denied)"),
                  std::string::npos)
            << notice;
    }
    EXPECT_EQ(readFile(dbPath()), before);
    EXPECT_FALSE(fs::exists(dbPath().string() + "-wal")) << "no side file left for its owner";
    EXPECT_FALSE(fs::exists(dbPath().string() + "-shm"));

    chmod(dbPath().c_str(), 0644);
    EXPECT_EQ(openStore()->getInt("coin", 0), 5);
}

// Runs `body` in a child with a private tmpfs of `bytes` mounted at `mount`; the lines it
// returned, or nullopt with the reason when this machine cannot mount one.
std::optional<std::vector<std::string>> onSmallDisk(
    const fs::path& mount, size_t bytes, std::string* whyNot,
    const std::function<std::vector<std::string>()>& body) {
    fs::create_directories(mount);
    // The current user is passed on so that inChild keeps root, which mounting needs. The child
    // has its own mount namespace, and the small disk goes away with it.
    std::vector<std::string> lines = inChild(
        [&]() -> std::vector<std::string> {
            if (unshare(CLONE_NEWNS) != 0)
                return {"skip: unshare: " + std::string(strerror(errno))};
            // Without this, a mount made here could spread back to the namespace of the parent
            // where mounts are shared.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return {"skip: private mounts: " + std::string(strerror(errno))};
            std::string size = "size=" + std::to_string(bytes);
            if (::mount("settings-test", mount.c_str(), "tmpfs", 0, size.c_str()) != 0)
                return {"skip: mount tmpfs: " + std::string(strerror(errno))};
            return body();
        },
        geteuid());
    // The prefix separates a machine that cannot mount from a result of the body, and the 6 cuts
    // off exactly its characters.
    if (!lines.empty() && lines[0].rfind("skip: ", 0) == 0) {
        *whyNot = lines[0].substr(6);
        return std::nullopt;
    }
    return lines;
}

// Changes the flags of the existing mount in place, so the files on it stay.
bool remount(const fs::path& mount, unsigned long flags) {
    return ::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
}

// A read-only mount and a full disk: the store is refused at open the same way each time, with
// what is wrong; on the read-only mount its values can still be read without saving.
TEST_F(SettingsTest, AReadOnlyOrFullDiskIsNamedAtOpen) {
    struct Case {
        const char* name;
        bool killedRun;  // a run died with the journal and shared memory files left
        bool fill;       // full disk instead of read-only mount
        const char* said;
        const char* reader;  // what a read-only open finds: the coins, or part of its refusal
    };
    const Case cases[] = {
        {"read-only mount, killed run", true, false, "the folder is on a read-only file system",
         "7"},
        {"read-only mount, closed cleanly", false, false,
         "the folder is on a read-only file system", "5"},
        {"full disk, closed cleanly", false, true, "the disk is full", "the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path mount = folder_ / "disk";
        const std::string profile = (mount / "profile").string();
        std::string whyNot;
        // Runs in the child, where a failed expectation would not reach the parent. It therefore
        // returns three lines, two opens and one read-only open, or a single "setup:" line that
        // fails the size check.
        auto lines = onSmallDisk(mount, 512 * 1024, &whyNot, [&]() -> std::vector<std::string> {
            {
                std::string notice;
                auto s = Settings::open(profile, &notice);
                if (!s) return {"setup: " + notice};
                s->setInt("coin", 5);
            }
            if (c.killedRun) {
                // A further process dies with its store open, while this one lives on to look at
                // what was left.
                pid_t run = fork();
                if (run == 0) {
                    std::string notice;
                    auto s = Settings::open(profile, &notice);
                    if (s) s->setInt("coin", 7);  // in the journal only, not the main file
                    kill(getpid(), SIGKILL);
                }
                waitpid(run, nullptr, 0);
            }
            if (c.killedRun && !fs::exists(profile + "/settings.db-wal"))
                return {"setup: no journal left"};
            if (c.fill) {
                std::ofstream filler(mount / "filler", std::ios::binary);
                std::string block(4096, 'x');
                // Ends when a write is refused; a 512 KiB disk holds at most 128 of these blocks.
                while (filler.write(block.data(), block.size())) {
                }
            } else if (!remount(mount, MS_RDONLY)) {
                return {"setup: remount: " + std::string(strerror(errno))};
            }
            std::vector<std::string> seen = openTwice(profile);
            std::string notice;
            auto reader = Settings::openReadOnly(profile, &notice);
            // For the killed run this must be 7, which means the reader has to take in the
            // journal: the main file alone would give 5.
            seen.push_back(reader ? std::to_string(reader->getInt("coin", 0)) : notice);
            return seen;
        });
        if (!lines) GTEST_SKIP() << "cannot mount a small disk for the test: " << whyNot;
        ASSERT_EQ(lines->size(), 3u) << (lines->empty() ? "" : (*lines)[0]);
        for (int i = 0; i < 2; ++i)
            EXPECT_NE((*lines)[i].find(c.said), std::string::npos) << (*lines)[i];
        EXPECT_NE((*lines)[2].find(c.reader), std::string::npos) << (*lines)[2];
    }
}

TEST_F(SettingsTest, ASecondOpenOfAProfileInUseIsRefusedAndAReadOnlyOneSavesNothing) {
    auto first = openStore();
    first->setInt("coin", 300);

    std::string notice;
    bool inUse = false;
    // The lock holds even within one process, so the number named in the notice is that of the
    // test itself.
    EXPECT_EQ(Settings::open(folder_.string(), &notice, &inUse), nullptr);
    EXPECT_TRUE(inUse);
    EXPECT_NE(notice.find("the profile " + folder_.string() + " is in use"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("(process " + std::to_string(getpid()) + ")"), std::string::npos)
        << notice;

    // Opens while the first store still holds the profile, so reading does not need the lock.
    auto reader = Settings::openReadOnly(folder_.string(), &notice);
    ASSERT_NE(reader, nullptr) << notice;
    EXPECT_TRUE(reader->readOnly());
    EXPECT_EQ(reader->getInt("coin", 0), 300);
    reader->setInt("coin", 600);
    EXPECT_EQ(reader->getInt("coin", 0), 600) << "kept for the run";
    std::string report;
    // Nothing counts as unsaved for a read-only store, so this succeeds although the 600 is not
    // written; the reopen below finds 300.
    EXPECT_TRUE(reader->saveNow(&report));
    reader.reset();

    // The writer must still be able to save after a reader has come and gone.
    first->setInt("gems", 2);
    first.reset();  // the lock goes with the store
    auto next = openStore();
    EXPECT_EQ(next->getInt("coin", 0), 300);
    EXPECT_EQ(next->getInt("gems", 0), 2);

    // A profile that was never saved reads as a fresh one, and is not created.
    auto fresh = Settings::openReadOnly((folder_ / "never").string(), &notice);
    ASSERT_NE(fresh, nullptr) << notice;
    EXPECT_FALSE(fresh->has("coin"));
    EXPECT_FALSE(fs::exists(folder_ / "never"));
}

}  // namespace
}  // namespace village
