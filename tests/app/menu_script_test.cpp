// village-sim scene menu --script: a won level's spending, the calendar on chosen dates, and bad
// scripts refused, through the real binary and a profile kept between runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

class MenuScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("menu-script-test-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the script text in the menu on the test's profile; the JSON summary, or null.
    nlohmann::json run(const std::string& script, const std::string& flags, int* status = nullptr) {
        const fs::path file = dir_ / "script.txt";
        std::ofstream(file) << script;
        const std::string cmd = std::string(VILLAGE_BIN_DIR) + "/village-sim scene menu --script " +
                                file.string() + " --profile " + (dir_ / "profile").string() +
                                " --json " + flags + " 2>/dev/null";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return nullptr;
        std::array<char, 4096> buf{};
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int st = pclose(p);
        if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return nlohmann::json::parse(out, nullptr, false);
    }

    fs::path dir_;
};

TEST_F(MenuScriptTest, AWonLevelsPointsADayAndGemsAreSpentInTheMenu) {
    const auto r = run(
        "0 select swordHealth\n0.2 upgrade\n0.4 upgrade\n0.6 upgrade\n"
        "1 collect\n2 skin sword 2\n2.2 buyskin sword\n3 offer spear\n3.2 buy\n3.4 ok\n4 spin\n",
        "--set upgrade=2 --set gems=200 --set spin=1 --now 2026-03-01T10:00:00");
    ASSERT_TRUE(r.is_object());
    const auto& a = r["actions"];
    ASSERT_EQ(a.size(), 11u);
    for (const auto& step : a) EXPECT_TRUE(step["done"]) << step.dump();
    EXPECT_EQ(a[8]["message"], "Purchase Complete");
    const auto& changed = r["changed"];
    EXPECT_EQ(changed["swordHealth"]["to"], 120.0);  // the third upgrade had no point left
    EXPECT_EQ(changed["upgrade"]["to"], 0);
    EXPECT_EQ(changed["swordskin"]["to"], 2);
    EXPECT_EQ(changed["swordskinstr"]["to"], "0,2");
    EXPECT_EQ(changed["spearspeed"]["to"], 1);
    EXPECT_EQ(changed["getReward"]["to"], 1);
    EXPECT_EQ(changed["todate"]["to"], 60);
    EXPECT_EQ(r["balances"]["spin"], 0);
    // Day 1 pays 1 to 999 coins; the wheel pays 500 to 5000 coins or 5 to 40 gems.
    const int coins = r["balances"]["coin"], gems = r["balances"]["gems"];
    const int paidGems = gems - (200 - 100 - 25);
    EXPECT_TRUE((paidGems == 0 && coins >= 501 && coins <= 5999) ||
                (coins >= 1 && coins <= 999 && (paidGems == 5 || paidGems == 10 ||
                                                 paidGems == 25 || paidGems == 40)))
        << r["balances"].dump();
}

TEST_F(MenuScriptTest, TheCalendarFollowsTheDatesGivenWithNow) {
    struct Day {
        const char* now;
        bool collects;
        int dayOffered;  // the day of the streak collected
    } days[] = {
        {"2026-12-30T09:00:00", true, 1},
        {"2026-12-30T18:00:00", false, 0},  // the same day again: closed
        {"2026-12-31T09:00:00", true, 2},
        {"2027-01-01T09:00:00", true, 1},  // a new year starts a new streak
        {"2027-01-03T09:00:00", true, 1},  // a day missed
        {"2027-01-02T09:00:00", false, 0},  // the clock set back after a collection
        {"2027-01-04T09:00:00", true, 2},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.now);
        const auto r = run("0 collect\n", std::string("--now ") + d.now);
        ASSERT_TRUE(r.is_object());
        const auto& step = r["actions"][0];
        EXPECT_EQ(step["done"], d.collects);
        if (d.collects) {
            EXPECT_EQ(step["day"], d.dayOffered);
        }
    }
}

TEST_F(MenuScriptTest, BadScriptsAndScenesAreRefusedWithStatusTwo) {
    int status = 0;
    for (const char* script : {"0 dance\n", "0 select\n", "0 skin farmer\n", "x upgrade\n"}) {
        run(script, "", &status);
        EXPECT_EQ(status, 2) << script;
    }
    const std::string cmd = std::string(VILLAGE_BIN_DIR) +
                            "/village-sim scene 2 --script /dev/null >/dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 2);
}

}  // namespace
