// The camera's mapping between screen pixels and the world, the main camera, gradients.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

// Builds two cameras in one scene, one of them tagged, so that the tag and not the creation order
// picks the main one, then maps pixels to world points and back. A two-key gradient is read
// before, between and past its keys.
TEST(CameraTest, ScreenPointsMapToTheWorldAroundTheCameraAndBack) {
    Engine engine;
    Scene& scene = engine.newScene();
    GameObject& side = scene.createObject("side");
    side.addComponent<Camera>();
    GameObject& view = scene.createObject("view");
    view.tag = "MainCamera";
    auto& cam = view.addComponent<Camera>();
    view.transform().setPosition({-10, 1});
    EXPECT_EQ(Camera::main(scene), &cam);

    // 1080 pixels show 10 units: the centre is the camera, the top edge 5 units above it.
    EXPECT_EQ(cam.screenToWorld({960, 540}, 1920, 1080), (Vec2{-10, 1}));
    EXPECT_EQ(cam.screenToWorld({960, 0}, 1920, 1080), (Vec2{-10, 6}));
    const Vec2 w = cam.screenToWorld({0, 1080}, 1920, 1080);
    // The 960 pixels left of the centre are 10/1080 of a unit each, about 8.89 in all, so x is
    // near -18.89.
    EXPECT_NEAR(w.x, -10 - 960 * 10.0f / 1080, 1e-4);
    EXPECT_NEAR(w.y, -4, 1e-4);
    const Vec2 back = cam.worldToScreen(w, 1920, 1080);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 1080, 1e-3);

    // With the tagged camera hidden, the untagged one stands in.
    view.setActive(false);
    EXPECT_EQ(Camera::main(scene), side.getComponent<Camera>());
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsTheEnds) {
    Gradient g{{{0.25f, {0, 0, 0, 1}}, {0.75f, {1, 0.5f, 0, 0}}}};
    EXPECT_EQ(g.evaluate(0), (Color{0, 0, 0, 1}));
    EXPECT_EQ(g.evaluate(1), (Color{1, 0.5f, 0, 0}));
    // Halfway between the keys, each channel is the mean of both: g is (0 + 0.5) / 2.
    const Color mid = g.evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_EQ(Gradient{}.evaluate(0.3f), Color{});
}

}  // namespace
}  // namespace village
