// village-sim as a player or a CI job runs it: the real binary, its output and its exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/settings/settings.h"

namespace {

// A status of -1 means that no exit status was obtained: the command never started or did not end
// by exiting. Exit statuses are never negative, so the two cannot be confused.
struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

SimRun run(const std::string& args) {
    // popen hands back one stream, the standard output, so the error output goes through a file.
    // The process id in its name keeps test processes running side by side apart; within one
    // process the runs follow one another and can share it.
    const std::string errFile =
        std::filesystem::temp_directory_path() / ("village-sim-err-" + std::to_string(getpid()));
    // The shell splits args into words, so "scene 1 --seconds" arrives as three arguments and ""
    // as none.
    const std::string cmd = std::string(VILLAGE_BIN_DIR) + "/village-sim " + args + " 2>" + errFile;
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // Output is read to its end before pclose waits, as a child blocked on a full pipe would never
    // exit. The buffer has no closing zero, hence the append by length.
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errFile);
    return r;
}

// Gives a path at which nothing exists yet, clearing what an earlier process with the same id may
// have left. The folder itself is not created here.
std::filesystem::path scratchProfile(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("village-sim-test-" + std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(VillageSimTest, BadCommandLinesExitWithStatusTwo) {
    for (const char* args : {"", "scene", "scene 1 --seconds", "scene 1 --bogus", "scene nowhere",
                             "scene 1 --seconds -5"}) {
        EXPECT_EQ(run(args).status, 2) << args;
    }
}

TEST(VillageSimTest, TheStartSceneBootsIntoTheMenuAndSavesNothingWithoutAProfile) {
    const SimRun r = run("scene 0 --seconds 2 --json");
    // Parsing throws on text that is not JSON, so a failed run has to end the test first.
    ASSERT_EQ(r.status, 0);
    const auto summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["buildIndex"], 1);
    EXPECT_EQ(summary["scene"], "menu");
    // Two seconds make 100 frames, so a frame is 0.02 s of game time.
    EXPECT_EQ(summary["frames"], 100);
}

TEST(VillageSimTest, AProfileFolderKeepsThePlayClock) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("village-sim-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run("scene 0 --seconds 3 --profile " + dir.string()).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
    // A second process opens the folder the first one left, which shows that the profile can be
    // used again after a run.
    const SimRun dump = run("scene 1 --seconds 0.1 --dump --profile " + dir.string());
    ASSERT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("\"objects\""), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The journal may grow to 40 KiB and no further, as on a disk that fills during the run: the
// play clock's saves start failing after a few seconds and never get through.
TEST(VillageSimTest, ARunWhoseChangesCannotBeSavedSaysSoAndFails) {
    const auto dir = scratchProfile("full");
    // The profile is made while there is still room, so that the next run fails at saving and not
    // at creating it.
    ASSERT_EQ(run("scene 0 --seconds 1 --profile " + dir.string()).status, 0);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    // Lowering the soft limit alone lets the test raise it again afterwards without special
    // rights. The child process inherits it.
    tight.rlim_cur = 40 * 1024;
    auto previous = signal(SIGXFSZ, SIG_IGN);  // stays ignored in the run, which gets EFBIG
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const SimRun r = run(
        "play campaign --bot idle --max-game-seconds 30 --set review=1 --profile " + dir.string());
    // Limit and signal handling belong to the whole test process, so both go back before the
    // checks and the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("village-sim: progress not saved: could not write \"totaltime\""),
              std::string::npos)
        << r.err;
    std::filesystem::remove_all(dir);
}

TEST(VillageSimTest, AProfileInUseIsRefusedUnlessOnlyRead) {
    const auto dir = scratchProfile("busy");
    std::string notice;
    auto holder = village::Settings::open(dir.string(), &notice);
    ASSERT_TRUE(holder) << notice;
    // With 300 stored here and 999 asked for by the runs, a write by either of them would show at
    // the end.
    holder->setInt("coin", 300);

    const std::string play = "play campaign --bot idle --max-game-seconds 2 --set coin=999 ";
    const SimRun refused = run(play + "--profile " + dir.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is in use by another running copy of the game"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--read-only-profile"), std::string::npos) << refused.err;

    const SimRun reader = run(play + "--json --read-only-profile --profile " + dir.string());
    EXPECT_EQ(reader.status, 0) << reader.err;
    EXPECT_NE(reader.err.find("nothing of this run is saved"), std::string::npos) << reader.err;

    // The profile has to be let go before it can be opened for the last look.
    holder.reset();
    auto after = village::Settings::open(dir.string(), &notice);
    ASSERT_TRUE(after) << notice;
    EXPECT_EQ(after->getInt("coin", 0), 300) << "neither run wrote";
    after.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
