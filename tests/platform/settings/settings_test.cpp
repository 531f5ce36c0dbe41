#include "platform/settings/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "platform/base/debug_log.h"

namespace village {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<fs::path> asideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/settings-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        DebugLog::setCapture(nullptr);
        fs::remove_all(folder_);
    }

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
    first.setInt("coin", -2147483647 - 1);
    first.setFloat("farmerMine", 0.25f);
    first.setFloat("totaltime", 899.9f);
    first.setString("farmerskinstr", "0,2,1");
    first.setString("empty", "");
    first.setString("Level", "other case");
    first.setInt("changes", 1);
    first.setString("changes", "now a string");
    first.setInt("gone", 3);
    first.remove("gone");

    Settings& s = store(true);
    EXPECT_EQ(s.getInt("level", 1), 7);
    EXPECT_EQ(s.getInt("coin", 0), -2147483647 - 1);
    EXPECT_EQ(s.getFloat("farmerMine", 0), 0.25f);
    EXPECT_EQ(s.getFloat("totaltime", 0), 899.9f);
    EXPECT_EQ(s.getString("farmerskinstr", "0"), "0,2,1");
    EXPECT_EQ(s.getString("empty", "def"), "");
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.getString("Level", ""), "other case");
    EXPECT_EQ(s.getInt("level", 1), 7) << "keys are case-sensitive";
    EXPECT_FALSE(s.has("LEVEL"));
    EXPECT_FALSE(s.has("gone"));
    EXPECT_EQ(s.getInt("missing", 42), 42);

    // Another type than the one written answers the default.
    EXPECT_EQ(s.getFloat("level", 1.5f), 1.5f);
    EXPECT_EQ(s.getString("level", "def"), "def");
    EXPECT_EQ(s.getInt("farmerMine", 9), 9);
    EXPECT_EQ(s.getInt("farmerskinstr", 9), 9);
    EXPECT_EQ(s.getInt("changes", 5), 5);
    EXPECT_EQ(s.getString("changes", ""), "now a string");

    s.removeAll();
    Settings& fresh = store(true);
    EXPECT_FALSE(fresh.has("level"));
    EXPECT_EQ(fresh.getInt("level", 1), 1);
}

TEST_F(SettingsTest, EachTypeRoundTripsThroughTheFile) {
    std::unique_ptr<Settings> current;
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
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string notice;
        auto s = Settings::open(folder_.string(), &notice);
        if (!s) _exit(3);
        s->setInt("coin", 1234);
        s->setFloat("totaltime", 321.5f);
        s->setString("farmerskinstr", "0,2");
        kill(getpid(), SIGKILL);
        _exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    auto s = openStore();
    EXPECT_EQ(s->getInt("coin", 0), 1234);
    EXPECT_EQ(s->getFloat("totaltime", 0), 321.5f);
    EXPECT_EQ(s->getString("farmerskinstr", "0"), "0,2");
}

// A real settings file of several pages, to be damaged by the cases below.
std::string wellFormedDatabase(const fs::path& scratch) {
    fs::create_directories(scratch);
    {
        std::string notice;
        auto s = Settings::open(scratch.string(), &notice);
        for (int i = 0; i < 300; ++i)
            s->setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    return readFile(scratch / "settings.db");
}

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
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string good = wellFormedDatabase(folder_ / "scratch");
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

        std::vector<fs::path> aside = asideFiles(caseFolder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes) << "the damaged file is kept as it was";
        if (!c.wal.empty()) {
            EXPECT_EQ(readFile(aside[0].string() + "-wal"), c.wal);
        }
        EXPECT_NE(notice.find(aside[0].string()), std::string::npos) << notice;
        EXPECT_NE(std::find(log.begin(), log.end(), notice), log.end()) << "told in the debug log";

        EXPECT_FALSE(s->has("key1"));
        s->setInt("level", 2);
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
        openStore();
    }
    std::vector<fs::path> aside = asideFiles(folder_);
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> kept;
    for (const auto& path : aside) kept.insert(readFile(path));
    EXPECT_EQ(kept, (std::set<std::string>{"first junk", "second junk", "third junk"}));
}

TEST_F(SettingsTest, FolderThatCannotBeWrittenGivesTheReason) {
    writeFile(folder_ / "plain-file", "x");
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
        chmod((folder_ / "read-only").c_str(), 0500);
        cases.push_back({"read-only folder", folder_ / "read-only"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string notice;
        auto s = Settings::open(c.folder.string(), &notice);
        EXPECT_EQ(s, nullptr);
        EXPECT_FALSE(notice.empty());
        if (!c.folder.empty()) {
            EXPECT_NE(notice.find(c.folder.string()), std::string::npos) << notice;
        }
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "dir-in-the-way" / "settings.db")) << "left alone";
    chmod((folder_ / "read-only").c_str(), 0700);
}

// A full disk, played by a file-size limit: the write fails, the value stays for this run, the
// developer hears of it, and the store keeps working once there is room again.
TEST_F(SettingsTest, FailedWriteKeepsTheValueForThisRunAndIsLogged) {
    auto s = openStore();
    s->setInt("coin", 5);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);

    std::vector<std::string> log;
    DebugLog::setCapture(&log);
    std::string big(1 << 20, 'b');
    s->setString("big", big);
    DebugLog::setCapture(nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(s->getString("big", ""), big);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("could not save \"big\""), std::string::npos) << log[0];

    s->setInt("coin", 6);
    s.reset();
    s = openStore();
    EXPECT_FALSE(s->has("big"));
    EXPECT_EQ(s->getInt("coin", 0), 6);
}

}  // namespace
}  // namespace village
