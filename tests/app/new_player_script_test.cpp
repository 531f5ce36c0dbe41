// The committed new player's game of level 1 (data/scripts/new_player.txt): a purchase every
// 20 s or so and the first attack at 150 s must keep the gatherers alive through the first two
// minutes and win the level. A balance change that makes level 1 unwinnable at that pace, or
// lets the first raids kill the gatherers, fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/sim/play_run.h"
#include "app/sim/sim_options.h"
#include "platform/base/paths.h"

namespace village {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(NewPlayerScript, WinsLevelOneWithEveryGathererAliveThroughTheFirstTwoMinutes) {
    const fs::path events = fs::temp_directory_path() /
                            ("village-new-player-" + std::to_string(getpid()) + ".jsonl");
    const std::string script = dataFolder() + "/scripts/new_player.txt";
    ASSERT_TRUE(fs::exists(script)) << script;
    std::string error;
    auto options = parseSimOptions({"play", "campaign", "--level", "1", "--seed", "1", "--script",
                                    script, "--events", events.string(), "--json"},
                                   &error);
    ASSERT_TRUE(options) << error;
    std::ostringstream out, err;
    ASSERT_EQ(runPlay(*options, out, err), 0) << err.str();
    // Every line of the script acted: a refused or skipped line would mean the pace was not kept.
    EXPECT_EQ(err.str().find("is not on screen"), std::string::npos) << err.str();
    const json summary = json::parse(out.str());
    EXPECT_EQ(summary["outcome"], "win");

    // Events carry the level's clock; the player's clock is the frames of 20 ms.
    const double playerSeconds = summary["frames"].get<double>() * 0.02;
    const double scale = summary["gameSeconds"].get<double>() / playerSeconds;
    const std::set<std::string> gatherers{"farmer", "woodcutter", "miner"};
    int purchases = 0, refusals = 0;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        const json e = json::parse(line);
        const double at = e["t"].get<double>() / scale;
        if (e["type"] == "death" && gatherers.contains(e["kind"].get<std::string>())) {
            EXPECT_GE(at, 120) << "a " << e["kind"] << " died at " << at << " s";
        }
        if (e["type"] == "purchase") ++purchases;
        if (e["type"] == "refusal") ++refusals;
    }
    fs::remove(events);
    EXPECT_GT(purchases, 10);
    EXPECT_EQ(refusals, 0) << "the script pressed for a unit it could not pay";
}

}  // namespace
}  // namespace village
