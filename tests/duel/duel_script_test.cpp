// Scripted duels: the shop, the boosts and direct control as script actions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/play_bots.h"
#include "app/sim/play_run.h"
#include "app/sim/sim_control_actions.h"
#include "app/sim/sim_options.h"

namespace village {
namespace {

namespace fs = std::filesystem;

TEST(DuelScriptTest, ControlActionsAreCheckedBeforeTheRun) {
    struct Case {
        const char* text;
        bool good;
    };
    // The leading 1 is the time. Unit numbers are whole and start at 1; a joystick value of 2 or
    // nan is refused, and so is a negative amount.
    const Case cases[] = {
        {"1 tap f 1", true},         {"1 tap sword 2", true},
        {"1 tap q 1", false},        {"1 tap f 0", false},
        {"1 tap f 1.5", false},      {"1 tap f", false},
        {"1 joystick 1 -0.5", true}, {"1 joystick 2 0", false},
        {"1 joystick nan 0", false}, {"1 work", true},
        {"1 work now", false},       {"1 removeControl", true},
        {"1 addFood", true},         {"1 addFood 250", true},
        {"1 addFood -250", false},   {"1 addCoin 50", true},
        {"1 speedSpond", true},      {"1 speedArcher", true},
        {"1 spondSpeed x", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto lines = parseScript(c.text, &error);
        ASSERT_TRUE(lines && lines->size() == 1) << c.text;
        // A bad argument still leaves a control action: this check goes by the kind of action,
        // while isLevelAction below judges the arguments and fills error.
        EXPECT_TRUE(isControlAction(lines->front())) << c.text;
        EXPECT_EQ(isLevelAction(lines->front(), &error), c.good) << c.text << ": " << error;
    }
}

TEST(DuelScriptTest, AScriptTakesAUnitBuysAPackExchangesGemsAndSpendsABoost) {
    const fs::path dir =
        fs::temp_directory_path() / ("village-duel-script-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "control.txt";
    std::ofstream(script) << "1 tap f 1\n1.5 joystick 0 -1\n3 joystick 0 0\n3.5 work\n"
                             "5 removeControl\n6 addFood\n7 addCoin 50\n8 speedFarmer\n"
                             "9 work\n";  // nothing held any more: skipped
    std::string error;
    auto o = parseSimOptions(
        {"play", "duel", "--script", script.string(), "--max-game-seconds", "20", "--profile",
         (dir / "profile").string(), "--set", "coin=1000", "--set", "gems=60", "--json"},
        &error);
    ASSERT_TRUE(o) << error;
    std::ostringstream out, err;
    ASSERT_EQ(runPlay(*o, out, err), 0) << err.str();
    const auto summary = nlohmann::json::parse(out.str());
    const auto& ledger = summary["ledger"];
    // The food pack costs 250 coins and 50 gems exchange for 3000: 1000 - 250 + 3000 = 3750 coins,
    // and 60 - 50 = 10 gems.
    EXPECT_FLOAT_EQ(ledger["coin"].get<float>(), 1000 - 250 + 3000);
    EXPECT_EQ(ledger["gems"].get<int>(), 10);
    // A lower bound, as food gathered during the run comes on top.
    EXPECT_GE(ledger["food"].get<float>(), 1000);
    EXPECT_EQ(ledger["farmerspeed"].get<int>(), 0);
    // The tap took the farmer: the control panel's buttons were there to press.
    for (const char* held : {"line 1:", "line 4:", "line 5:"})
        EXPECT_EQ(err.str().find(held), std::string::npos) << err.str();
    // removeControl at second 5 let the unit go, so its work button is no longer there. The
    // skipped line is reported on the error stream and the run still returns 0.
    EXPECT_NE(err.str().find("line 9: work is not on screen"), std::string::npos) << err.str();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace village
