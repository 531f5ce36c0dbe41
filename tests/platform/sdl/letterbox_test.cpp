/*
 * Checks the 16:9 box fitted into windows of several shapes, and the mapping through that box
 * between the 1920 × 1080 reference picture and window pixels.
 */
#include "platform/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace village {
namespace {

TEST(LetterboxTest, FitsTheLargestSixteenByNinePictureCentred) {
    // The odd size pins the rounding: 801 * 9 / 16 = 450.56 becomes a height of 451, and half of
    // the 149 rows left over, 74.5, becomes y = 74.
    struct Case {
        int w, h;
        Letterbox want;
    } cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {1280, 720, {0, 0, 1280, 720}},
        {1280, 1024, {0, 152, 1280, 720}},   // taller: bars above and below
        {2560, 1080, {320, 0, 1920, 1080}},  // wider: bars left and right
        {801, 600, {0, 74, 801, 451}},
        {0, 0, {0, 0, 1, 1}},  // a minimised window still gives a usable box
    };
    for (const Case& c : cases) {
        const Letterbox b = Letterbox::fit(c.w, c.h);
        EXPECT_EQ(b.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.want.h) << c.w << "x" << c.h;
    }
}

TEST(LetterboxTest, MapsReferencePixelsBothWays) {
    // The scale here is 1280 / 1920 = 2/3 below a bar of 152 rows, so reference (960, 540) lands
    // at (640, 152 + 360).
    const Letterbox b = Letterbox::fit(1280, 1024);
    const Vec2 corner = b.toWindow(Vec2{1920, 1080});
    EXPECT_FLOAT_EQ(corner.x, 1280);
    EXPECT_FLOAT_EQ(corner.y, 152 + 720);
    const Vec2 back = b.toReference(Vec2{640, 152 + 360});
    EXPECT_FLOAT_EQ(back.x, 960);
    EXPECT_FLOAT_EQ(back.y, 540);
    EXPECT_FALSE(b.inside({640, 100}));  // on the bar above the picture
    const PixelRect r = b.toWindow(RectLayout{{960, 0}, {960, 540}});
    EXPECT_FLOAT_EQ(r.x, 640);
    EXPECT_FLOAT_EQ(r.y, 152);
    EXPECT_FLOAT_EQ(r.w, 640);
    EXPECT_FLOAT_EQ(r.h, 360);
}

}  // namespace
}  // namespace village
