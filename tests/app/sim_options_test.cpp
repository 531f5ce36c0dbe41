/*
 * Hands argument lists, without a program name, to parseSimOptions and checks the filled options
 * or the refusal. A refusal has two parts that are checked together: no options come back, and the
 * error text is not empty. Scene and play runs go through the same parser, so the refusals also
 * cover options given to the wrong mode.
 */
#include "app/sim/sim_options.h"

#include <gtest/gtest.h>

namespace village {
namespace {

TEST(SimOptionsTest, ReadsASceneRun) {
    std::string error;
    auto o = parseSimOptions({"scene", "field", "--seconds", "120", "--json", "--seed", "7",
                              "--profile", "/tmp/p", "--dump"},
                             &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->mode, SimOptions::Mode::Scene);
    EXPECT_EQ(o->target, "field");
    EXPECT_EQ(o->seconds, 120);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->profile, "/tmp/p");
    EXPECT_TRUE(o->json);
    EXPECT_TRUE(o->dump);
}

// Reading the text as a number is not enough here: "-1", "nan" and "1e9" are all readable numbers
// and must still be refused as lengths of time. The seed is compared as an unsigned value, so -3
// must be turned away rather than wrap round to a huge one.
TEST(SimOptionsTest, RefusesWhatItDoesNotKnow) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"scenes", "1"},
        {"scene"},
        {"scene", "1", "--seconds"},
        {"scene", "1", "--seconds", "ten"},
        {"scene", "1", "--seconds", "-1"},
        {"scene", "1", "--seconds", "nan"},
        {"scene", "1", "--seconds", "1e9"},
        {"scene", "1", "--seed", "-3"},
        {"scene", "1", "--fast"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseSimOptions(args, &error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

TEST(SimOptionsTest, ReadsAPlayRun) {
    std::string error;
    auto o = parseSimOptions(
        {"play", "campaign", "--level", "3", "--set", "swordDamage=35", "--set", "coin=10", "--bot",
         "basic", "--max-game-seconds", "600", "--events", "/tmp/e.jsonl", "--json"},
        &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->mode, SimOptions::Mode::Play);
    EXPECT_EQ(o->target, "campaign");
    EXPECT_EQ(o->level, 3);
    ASSERT_EQ(o->sets.size(), 2u);
    // The pair is split at the equals sign and both halves stay text, in the order given; 35 is
    // not turned into a number here.
    EXPECT_EQ(o->sets[0], std::make_pair(std::string("swordDamage"), std::string("35")));
    EXPECT_EQ(o->bot, "basic");
    EXPECT_EQ(o->maxGameSeconds, 600);
    EXPECT_EQ(o->eventsFile, "/tmp/e.jsonl");
}

// A --set needs a key, an equals sign and a value that suits the key: "level" lacks the sign, "=3"
// lacks the key, and level=1.5 is no whole number. A bot and a script cannot be combined, and
// --seconds and --level are each refused in the other's mode.
TEST(SimOptionsTest, RefusesABadPlayRun) {
    const std::vector<std::vector<std::string>> bad = {
        {"play", "arena"},
        {"play", "campaign", "--level", "0"},
        {"play", "campaign", "--level", "two"},
        {"play", "campaign", "--set", "level"},
        {"play", "campaign", "--set", "=3"},
        {"play", "campaign", "--set", "nosuchkey=1"},
        {"play", "campaign", "--set", "level=1.5"},
        {"play", "campaign", "--set", "swordDamage=lots"},
        {"play", "campaign", "--set", "level=-5"},  // what --level refuses, --set refuses
        {"play", "duel", "--set", "duallevel=0"},
        {"play", "campaign", "--level", "1000001"},
        {"play", "campaign", "--bot", "clever"},
        {"play", "campaign", "--bot", "basic", "--script", "s.txt"},
        {"play", "campaign", "--max-game-seconds", "0"},
        {"play", "campaign", "--seconds", "5"},
        {"scene", "1", "--level", "2"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseSimOptions(args, &error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace village
