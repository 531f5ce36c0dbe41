// Whole duels played headless from the start scene, as `village-sim play duel` runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim/play_run.h"
#include "app/sim/sim_options.h"

namespace village {
namespace {

namespace fs = std::filesystem;

nlohmann::json duel(const std::string& bot, int level) {
    // Process id, bot and level in the name keep runs apart. The folder is emptied first, since
    // leftovers under the same name would count as saved progress.
    const fs::path profile =
        fs::temp_directory_path() /
        ("village-duel-" + std::to_string(getpid()) + "-" + bot + "-" + std::to_string(level));
    fs::remove_all(profile);
    std::string error;
    auto o =
        parseSimOptions({"play", "duel", "--bot", bot, "--level", std::to_string(level), "--seed",
                         "1", "--max-game-seconds", "900", "--profile", profile.string(), "--json"},
                        &error);
    EXPECT_TRUE(o) << error;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // reported above and a null value is returned here.
    if (!o) return {};
    std::ostringstream out, err;
    EXPECT_EQ(runPlay(*o, out, err), 0) << err.str();
    fs::remove_all(profile);
    // Broken output gives a discarded value instead of an exception.
    return nlohmann::json::parse(out.str(), nullptr, false);
}

TEST(DuelPlayTest, APlayerWhoBuildsWinsTheFirstDuelAndOneWhoDoesNothingLosesIt) {
    const nlohmann::json basic = duel("basic", 1);
    EXPECT_EQ(basic.value("mode", ""), "duel");
    EXPECT_EQ(basic.value("outcome", ""), "win");
    EXPECT_EQ(basic.value("level", 0), 2);  // the win advanced the duel level
    EXPECT_GT(basic.value("kills", 0), 0);
    EXPECT_EQ(duel("idle", 1).value("outcome", ""), "defeat");
}

TEST(DuelPlayTest, AtDuelLevel30TheComputerIsTooStrongForTheSamePlayer) {
    const nlohmann::json hard = duel("basic", 30);
    // Not winning is enough: a defeat counts, and so does a duel still undecided after 900 game
    // seconds.
    EXPECT_NE(hard.value("outcome", ""), "win");
    EXPECT_GT(hard.value("losses", 0), hard.value("kills", 0)) << hard.dump();
}

}  // namespace
}  // namespace village
