/*
 * Slides a panel sideways towards a target and checks where it stands after a given number of
 * steps. setpos takes the first step at once, and a coroutine then covers a twentieth of the
 * remaining way per step. The slider moves the object in contant, not its own, so that has to be
 * set first.
 */
#include "audio_ui/change.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"

namespace village {
namespace {

class ChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene& s = engine.newScene();
        panel = &s.createObject("panel");
        panel->transform().setLocalPosition({0, 3});
        slider = &s.createObject("slider").addComponent<change>();
        slider->contant = panel;
        engine.time().setTimeScale(1);
        engine.runFrames(1);
    }
    float x() const { return panel->transform().localPosition().x; }
    // Frames of 1/60 s, one slide step each.
    void steps(int n) { engine.runFrames(n, 16'667); }

    Engine engine;
    GameObject* panel = nullptr;
    change* slider = nullptr;
};

TEST_F(ChangeTest, EasesOutAndStopsWithinATenth) {
    slider->setpos(10);
    EXPECT_FLOAT_EQ(x(), 0.5f);  // the first twentieth at once
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 3);
    steps(1);
    // After the first step 9.5 is left, so the next adds 0.475 and the panel stands at 0.975.
    EXPECT_NEAR(x(), 0.5f + 9.5f / 20, 1e-4f);
    // About 90 steps bring the rest below a tenth; 200 leave plenty of room.
    steps(200);
    EXPECT_FALSE(slider->co.running());
    EXPECT_GT(x(), 9.9f - 0.1f);
    EXPECT_LT(x(), 10);
}

TEST_F(ChangeTest, TinyMovesDoNothingAndANewTargetTakesOver) {
    panel->transform().setLocalPosition({2, 3});
    // Both targets are 0.05 away, less than the tenth at which a slide ends.
    slider->setpos(2.05f);
    EXPECT_FLOAT_EQ(x(), 2);
    slider->setpos(1.95f);
    EXPECT_FLOAT_EQ(x(), 2);

    slider->setpos(12);
    steps(5);
    const float midway = x();
    slider->setpos(-8);
    EXPECT_NEAR(x(), midway + (-8 - midway) / 20, 1e-4f);  // from where it was, not from 2
    steps(300);
    EXPECT_NEAR(x(), -8, 2.0f);
    EXPECT_LT(x(), -6);
}

}  // namespace
}  // namespace village
