/*
 * Checks the arithmetic behind drawn bars and layouts on plain objects, without an engine or
 * scene.
 */
#include "platform/ui/slider.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"

namespace village {
namespace {

TEST(SliderTest, DrawnShareStaysInsideTheBar) {
    struct Case {
        // The drawn share is (value - min) / (max - min), cut to 0..1: 5 in 0..10 gives 0.5. An
        // empty range would divide by zero and must give 0, as must NaN.
        float value, min, max, drawn;
    } cases[] = {
        {0.5f, 0, 1, 0.5f},
        {5, 0, 10, 0.5f},
        {-1, 0, 1, 0},
        {2, 0, 1, 1},
        {1, 1, 1, 0},  // empty range
        {std::numeric_limits<float>::quiet_NaN(), 0, 1, 0},
    };
    for (const Case& c : cases) {
        Slider s;
        s.value = c.value;
        s.minValue = c.min;
        s.maxValue = c.max;
        EXPECT_FLOAT_EQ(s.normalizedValue(), c.drawn)
            << c.value << " in " << c.min << ".." << c.max;
    }
}

TEST(SliderTest, ImageFillIsClampedOnlyWhenFilled) {
    Image img;
    img.fillAmount = 1.7f;
    EXPECT_FLOAT_EQ(img.drawnFill(), 1);
    img.fillMethod = FillMethod::Radial;
    img.fillAmount = -0.2f;
    EXPECT_FLOAT_EQ(img.drawnFill(), 0);
    img.fillAmount = 0.25f;
    EXPECT_FLOAT_EQ(img.drawnFill(), 0.25f);
    // Without a fill method the amount, still 0.25, is ignored and the image is drawn whole.
    img.fillMethod = FillMethod::None;
    EXPECT_FLOAT_EQ(img.drawnFill(), 1);
}

TEST(SliderTest, ReferenceLayoutScalesToTheWindow) {
    const RectLayout r{{960, 540}, {192, 108}};
    const RectLayout half = r.scaledTo(960, 540);
    EXPECT_EQ(half.position, (Vec2{480, 270}));
    EXPECT_EQ(half.size, (Vec2{96, 54}));
    // The window is half the reference size, so the point doubles to (1000, 560), inside 960..1152
    // by 540..648.
    const Vec2 p = RectLayout::toReference({500, 280}, 960, 540);
    EXPECT_TRUE(r.contains(p));
    EXPECT_FALSE(r.contains({1152, 540}));  // the right edge belongs to the neighbour
}

}  // namespace
}  // namespace village
