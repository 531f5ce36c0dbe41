// The dragged slider: a finger anywhere along the bar sets the value under it, in whole steps,
// told while it moves and settled when it lifts.
#include "platform/ui/value_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene/engine.h"

namespace village {
namespace {

class ValueSliderTest : public ::testing::Test {
  protected:
    ValueSliderTest() : slider(engine.newScene().createObject("level").addComponent<ValueSlider>()) {
        slider.rect = {{100, 500}, {400, 30}};
        slider.step = 5;
        slider.onChange = [this](float v) { changes.push_back(v); };
        slider.onRelease = [this](float v) { released.push_back(v); };
    }
    Engine engine;
    ValueSlider& slider;
    std::vector<float> changes, released;
};

TEST_F(ValueSliderTest, TheFingerSetsTheValueUnderItInStepsAndTheLiftSettlesIt) {
    slider.drag({300, 515});  // the middle
    slider.drag({301, 490});  // a hair further, still 50 in steps of 5: not told again
    slider.drag({-40, 515});  // past the left end
    slider.drag({383, 600});  // 70.75 rounds to 70
    EXPECT_EQ(changes, (std::vector<float>{50, 0, 70}));
    EXPECT_TRUE(released.empty());
    EXPECT_TRUE(slider.held());
    slider.release();
    slider.release();  // once lifted, a second release says nothing
    EXPECT_EQ(released, (std::vector<float>{70}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.7f);
}

TEST_F(ValueSliderTest, AThinBarIsAFingertipHighAndSetValueIsHeldToTheRange) {
    const RectLayout area = slider.touchArea();
    EXPECT_GE(area.size.y, ValueSlider::kTouchHeight);
    EXPECT_TRUE(area.contains({100, 460}));   // above the bar
    EXPECT_TRUE(area.contains({90, 515}));    // just before its start
    EXPECT_FALSE(area.contains({300, 700}));  // far below

    const std::pair<float, float> cases[] = {{-3, 0}, {101, 100}, {42, 40}, {NAN, 0}, {63, 65}};
    for (const auto& [given, kept] : cases) {
        slider.setValue(given);
        EXPECT_FLOAT_EQ(slider.value(), kept) << given;
    }
    EXPECT_TRUE(changes.empty()) << "setting it from the code tells no one";

    slider.interactable = false;
    slider.drag({100, 515});
    slider.release();
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(released.empty());
}

}  // namespace
}  // namespace village
