/*
 * Checks how one time value drives the look of a scene: the controller on the sky gathers the
 * colour setters below it and feeds them the time, and the night lamp follows the same value. The
 * fixture runs one frame so that the setters are gathered and the day colours applied before a
 * test begins; later changes of time also show after a frame. A separate test covers the setter
 * that passes an object's position to its materials.
 */
#include "scenery/LightColorController.h"

#include <gtest/gtest.h>

#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "scenery/MaterialColorSetter.h"
#include "scenery/MaterialVectorSetter.h"
#include "scenery/VisibleOnlyDuringNight.h"

namespace village {
namespace {

class LightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene& s = engine.newScene();
        GameObject& sky = s.createObject("sky");
        driver = &sky.addComponent<LightColorController>();
        auto& tint = s.createObject("tint", &sky).addComponent<MaterialColorSetter>();
        tint.colorName = "_Color";
        tint.gradient.keys = {{0, {1, 1, 1, 1}}, {1, {0, 0, 0.5f, 1}}};
        tint.materials = {material};
        // The lamp stands outside the sky object, so it has to find the time of day without being
        // its child.
        GameObject& lamp = s.createObject("lamp");
        glow = &lamp.addComponent<SpriteRenderer>();
        lamp.addComponent<VisibleOnlyDuringNight>();
        engine.runFrames(1);
    }
    Engine engine;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    LightColorController* driver = nullptr;
    SpriteRenderer* glow = nullptr;
};

TEST_F(LightTest, TheTimeOfDayColoursMaterialsAndLightsTheNight) {
    EXPECT_EQ(driver->setters.size(), 1u);
    EXPECT_EQ(material->color("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(glow->enabled());  // full day

    driver->time = 0.5f;
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(driver->timeValue(), 0.5f);
    // Halfway between the gradient's two keys, blue is halfway from 1 to 0.5, which is 0.75.
    EXPECT_FLOAT_EQ(material->color("_Color").b, 0.75f);
    EXPECT_TRUE(glow->enabled());

    driver->time = 0.01f;
    engine.runFrames(1);
    EXPECT_TRUE(glow->enabled());  // any time past full day is night for the lamps

    driver->setEnabled(false);  // back to day at once
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(driver->time, 0);
    EXPECT_EQ(material->color("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(glow->enabled());
}

// The parent stands at (3, 1) and the light at (1, 2) inside it, so (4, 3) can only be the world
// position. The empty entry in the list has to be skipped.
TEST(MaterialVectorSetterTest, FeedsTheWorldPosition) {
    Engine engine;
    Scene& s = engine.newScene();
    GameObject& parent = s.createObject("rig");
    parent.transform().setPosition({3, 1});
    GameObject& light = s.createObject("light", &parent);
    light.transform().setLocalPosition({1, 2});
    auto& feed = light.addComponent<MaterialVectorSetter>();
    feed.valueName = "_LightPos";
    auto m = std::make_shared<Material>();
    feed.materials = {m, nullptr};
    engine.runFrames(1);
    EXPECT_EQ(m->vector("_LightPos"), (Vec2{4, 3}));
}

}  // namespace
}  // namespace village
