#include "audio_ui/moveCamera.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/ui/touch_input.h"

namespace village {
namespace {

class MoveCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        touches.clear();
        Scene& s = engine.newScene();
        cam = &s.createObject("camera");
        cam->transform().setPosition({0, 2});
        s.createObject("pan").addComponent<moveCamera>().Camera = cam;
        engine.runFrames(1);
    }
    void TearDown() override { touches.clear(); }
    // One frame in which the first finger moved by dx.
    void drag(float dx) {
        touches.beginFrame();
        const Vec2 at = touches.getTouch(0).position;
        touches.move(1, {at.x + dx, at.y});
        engine.runFrames(1);
    }
    float x() const { return cam->transform().position().x; }

    Engine engine;
    TouchInput& touches = TouchInput::device();
    GameObject* cam = nullptr;
};

TEST_F(MoveCameraTest, TheFieldFollowsTheFinger) {
    touches.press(1, {900, 500});
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(x(), 0);  // a finger coming down does not pan
    drag(-100);
    EXPECT_FLOAT_EQ(x(), 2);  // finger left, view right: 100 / 50
    EXPECT_FLOAT_EQ(cam->transform().position().y, 2);
    touches.beginFrame();
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(x(), 2);  // a finger held still does not pan
    drag(50);
    EXPECT_FLOAT_EQ(x(), 1);
}

TEST_F(MoveCameraTest, StopsAtTheBoundsItHeadsFor) {
    touches.press(1, {900, 500});
    drag(-2100);  // 42 units to the right
    EXPECT_FLOAT_EQ(x(), 40);
    drag(-100);
    EXPECT_FLOAT_EQ(x(), 40);
    drag(4500);
    EXPECT_FLOAT_EQ(x(), -40);
    drag(100);
    EXPECT_FLOAT_EQ(x(), -40);
    drag(-100);
    EXPECT_FLOAT_EQ(x(), -38);  // away from the bound again
}

TEST_F(MoveCameraTest, AFingerOnTheInterfacePansNothing) {
    touches.press(1, {200, 700});
    touches.holdForInterface(1);  // it came down on the joystick
    drag(-100);
    EXPECT_FLOAT_EQ(x(), 0);
    touches.beginFrame();
    touches.release(1, {100, 700});
    engine.runFrames(1);
    touches.beginFrame();
    touches.press(1, {900, 500});  // the same finger, down again on the field
    drag(-100);
    EXPECT_FLOAT_EQ(x(), 2);
}

}  // namespace
}  // namespace village
