#include "platform/ui/joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace village {
namespace {

TEST(JoystickTest, DirectionFollowsTheFingerAndNeverExceedsLengthOne) {
    Joystick stick;
    stick.rect = {{100, 800}, {200, 200}};  // centre (200, 900), rim 100 away
    struct Case {
        Vec2 finger;
        float horizontal, vertical;
    } cases[] = {
        {{200, 900}, 0, 0},
        {{250, 900}, 0.5f, 0},
        {{200, 850}, 0, 0.5f},  // up on screen is up in play
        {{500, 900}, 1, 0},     // far outside the rim: cut to the rim
        {{300, 1000}, std::sqrt(0.5f), -std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        stick.drag(c.finger);
        EXPECT_NEAR(stick.Horizontal(), c.horizontal, 1e-5f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(stick.Vertical(), c.vertical, 1e-5f) << c.finger.x << "," << c.finger.y;
        EXPECT_LE(stick.direction().length(), 1.0f + 1e-6f);
    }
    stick.release();
    EXPECT_EQ(stick.direction(), Vec2{});
    stick.setDirection({std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_EQ(stick.direction(), Vec2{});
}

}  // namespace
}  // namespace village
