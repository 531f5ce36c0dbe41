/*
 * Checks that a background layer moves by a share of the camera's movement. The first frame fixes
 * the camera's starting point, so only movement after it counts and the layers keep the places
 * they were given.
 */
#include "scenery/ParallaxLayer.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

TEST(ParallaxLayerTest, FollowsTheCameraByItsMultiplier) {
    Engine engine;
    Scene& s = engine.newScene();
    GameObject& cam = s.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<Camera>();
    cam.transform().setPosition({-10, 1});
    struct Layer {
        float multiplier;
        bool horizontalOnly;
        // With a multiplier of 0.5 a camera move of (10, 4) shifts the layer by (5, 2), from (0,
        // 2) to (5, 4); horizontalOnly leaves y at 2.
        Vec2 want;  // after the camera moves by (10, 4)
        GameObject* obj = nullptr;
    } layers[] = {
        {0.5f, true, {5, 2}}, {0, true, {0, 2}}, {1, true, {10, 2}}, {0.5f, false, {5, 4}}};
    for (Layer& l : layers) {
        l.obj = &s.createObject("layer");
        l.obj->transform().setPosition({0, 2});
        auto& p = l.obj->addComponent<ParallaxLayer>();
        p.multiplier = l.multiplier;
        p.horizontalOnly = l.horizontalOnly;
    }
    engine.runFrames(1);
    cam.transform().setPosition({0, 5});
    engine.runFrames(1);
    for (const Layer& l : layers) {
        EXPECT_FLOAT_EQ(l.obj->transform().position().x, l.want.x)
            << l.multiplier << l.horizontalOnly;
        EXPECT_FLOAT_EQ(l.obj->transform().position().y, l.want.y)
            << l.multiplier << l.horizontalOnly;
    }
}

}  // namespace
}  // namespace village
