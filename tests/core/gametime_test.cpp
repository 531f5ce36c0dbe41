// The play-time clock counts real seconds and grants a spin for every 900 of them.
#include "core/gametime.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

TEST(GametimeTest, GrantsASpinAfterNineHundredRealSecondsEvenWhilePaused) {
    Engine engine;
    engine.newScene().createObject("clock").addComponent<gametime>();
    engine.time().setTimeScale(0);
    engine.runRealSeconds(899.5f, 100'000);
    EXPECT_EQ(engine.settings().getInt("spin", 0), 0);
    engine.runRealSeconds(1, 100'000);
    EXPECT_EQ(engine.settings().getInt("spin", 0), 1);
    // The count moves in steps of one, the first in the first frame. After 899.5 seconds it stands
    // at 900 with no spin yet; the step at 900 seconds grants the spin and leaves 1.
    EXPECT_NEAR(engine.settings().getFloat("totaltime", -1), 1, 1e-6f);
}

TEST(GametimeTest, CarriesTheSavedCountAcrossRuns) {
    Engine engine;
    engine.settings().setFloat("totaltime", 899);
    engine.settings().setInt("spin", 2);
    gametime& g = engine.newScene().createObject("clock").addComponent<gametime>();
    engine.frame(20'000);
    // 899 + 1 = 900, but the spin is not granted in this step. The next one, a second later, takes
    // spin from 2 to 3 and starts the count over at 1.
    EXPECT_EQ(engine.settings().getFloat("totaltime", -1), 900);
    EXPECT_EQ(engine.settings().getInt("spin", 0), 2);
    engine.runRealSeconds(1);
    EXPECT_EQ(engine.settings().getInt("spin", 0), 3);
    EXPECT_EQ(engine.settings().getFloat("totaltime", -1), 1);
    EXPECT_EQ(g.totalTime, 1);
}

}  // namespace
}  // namespace village
