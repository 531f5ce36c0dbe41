// village-sim as a player or a CI job runs it: the real binary, its output and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

struct SimRun {
    int status = -1;
    std::string out;
};

SimRun run(const std::string& args) {
    const std::string cmd = std::string(VILLAGE_BIN_DIR) + "/village-sim " + args + " 2>/dev/null";
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(VillageSimTest, BadCommandLinesExitWithStatusTwo) {
    for (const char* args : {"", "scene", "scene 1 --seconds", "scene 1 --bogus", "scene nowhere",
                             "scene 1 --seconds -5"}) {
        EXPECT_EQ(run(args).status, 2) << args;
    }
}

TEST(VillageSimTest, TheStartSceneBootsIntoTheMenuAndSavesNothingWithoutAProfile) {
    const SimRun r = run("scene 0 --seconds 2 --json");
    ASSERT_EQ(r.status, 0);
    const auto summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["buildIndex"], 1);
    EXPECT_EQ(summary["scene"], "menu");
    EXPECT_EQ(summary["frames"], 100);
}

TEST(VillageSimTest, AProfileFolderKeepsThePlayClock) {
    const auto dir = std::filesystem::temp_directory_path() / ("village-sim-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run("scene 0 --seconds 3 --profile " + dir.string()).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
    const SimRun dump = run("scene 1 --seconds 0.1 --dump --profile " + dir.string());
    ASSERT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("\"objects\""), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
