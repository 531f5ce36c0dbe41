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

}  // namespace
}  // namespace village
