/*
 * Checks that an object pinned to a point of a ground outline stays on it while the outline
 * changes. The pin compares the number of points from frame to frame and shifts its index when
 * that number changes, so it needs one frame to take the first count before it moves anything.
 */
#include "scenery/NodeAttach.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "scenery/SpriteShapeController.h"

namespace village {
namespace {

class NodeAttachTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene& s = engine.newScene();
        GameObject& ground = s.createObject("ground");
        ground.transform().setPosition({10, -1});
        ground.transform().setLocalScale({2, 1});
        shape = &ground.addComponent<SpriteShapeController>();
        // The points climb by half a unit per step, so index 2 is the local point (2, 1).
        for (float x : {0.0f, 1.0f, 2.0f, 3.0f})
            shape->spline.points.push_back({{x, x * 0.5f}, {}, {}});
        bush = &s.createObject("bush");
        pin = &bush->addComponent<NodeAttach>();
        pin->spriteShapeController = shape;
        pin->index = 2;
        pin->yOffset = 0.25f;
    }
    Vec2 at() const { return bush->transform().position(); }

    Engine engine;
    SpriteShapeController* shape = nullptr;
    GameObject* bush = nullptr;
    NodeAttach* pin = nullptr;
};

TEST_F(NodeAttachTest, SitsOnItsPointFromTheSecondFrame) {
    engine.runFrames(1);
    EXPECT_EQ(at(), (Vec2{0, 0}));  // the first frame only counts the points
    engine.runFrames(1);
    EXPECT_EQ(at(), (Vec2{10 + 2 * 2, -1 + 1 + 0.25f}));  // scaled by the ground, lifted
}

TEST_F(NodeAttachTest, KeepsItsPointWhenPointsAreInsertedBeforeIt) {
    engine.runFrames(2);
    // The count grows from 4 to 5, so the index moves from 2 to 3 and the bush stays on the same
    // point; the removal below brings it back to 2.
    shape->spline.InsertPointAt(0, {-1, 0});
    engine.runFrames(1);
    EXPECT_EQ(pin->index, 3);
    EXPECT_EQ(at(), (Vec2{14, 0.25f}));
    shape->spline.RemovePointAt(0);
    engine.runFrames(1);
    EXPECT_EQ(pin->index, 2);
    shape->spline.points.clear();
    engine.runFrames(1);  // no points: it stays put
    EXPECT_EQ(at(), (Vec2{14, 0.25f}));
}

TEST_F(NodeAttachTest, TurnsAlongCurvedPointsAndLiftsAlongItsOwnUp) {
    shape->spline.points[2].mode = ShapeTangentMode::Continuous;
    shape->spline.points[2].leftTangent = {-1, -1};
    shape->spline.points[2].rightTangent = {1, 1};
    pin->useNormals = true;
    pin->localOffset = true;
    engine.runFrames(2);
    // Left minus right points down and left: 45° counter-clockwise from (-1, 0).
    EXPECT_NEAR(bush->transform().rotation(), 45, 1e-3f);
    // The lift follows the bush's own up direction, so it is measured a frame after the turn, when
    // the position is worked out with the new rotation.
    engine.runFrames(1);
    const float theta = 45 * 3.14159265f / 180;
    EXPECT_NEAR(at().x, 14 - std::sin(theta) * 0.25f, 1e-4f);
    EXPECT_NEAR(at().y, 0 + std::cos(theta) * 0.25f, 1e-4f);
}

}  // namespace
}  // namespace village
