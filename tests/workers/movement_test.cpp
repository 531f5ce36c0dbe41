// Walking inside the limit markers, facing, the joystick step, and the depth order of sprite parts.
#include <cmath>

#include "platform/render/sprite_renderer.h"
#include "worker_fixture.h"
#include "workers/sorttingOrder.h"

namespace village {
namespace {

using MovementTest = WorkerField;

// The walk is timed from both sides, just before and just after the expected arrival, so a wrong
// speed fails as surely as a wrong destination.
TEST_F(MovementTest, WalksToTheSpotAtItsStepAndParksFacingTheTarget) {
    movement& m = walker("farmer", {0, 0});
    GameObject* target = place("paddy", {4, 0});
    m.step = 2;
    engine.runFrames(1);
    m.setWorkPlace(target, {1.5f, 1});
    EXPECT_TRUE(m.ismove);
    EXPECT_TRUE(m.animator->GetBool("move"));
    EXPECT_FALSE(m.faceLeft);  // walking right turned it
    // Unmirrored figures look left, so facing right shows as a negative x scale.
    EXPECT_LT(m.transform().localScale().x, 0);

    // The spot is the target plus the offset, (4, 0) + (1.5, 1) = (5.5, 1), about 5.59 units away.
    // At step 2 that takes about 2.8 s, so the two plays below end roughly 0.1 s before and 0.1 s
    // after arrival.
    const float distance = Vec2{5.5f, 1}.length();
    play(distance / 2 - 0.1f);
    EXPECT_TRUE(m.ismove);
    play(0.2f);
    EXPECT_FALSE(m.ismove);
    EXPECT_FALSE(m.animator->GetBool("move"));
    expectNear(m.transform().position(), {5.5f, 1});
    EXPECT_TRUE(m.faceLeft);  // parked to the right of its target, it faces it
    EXPECT_EQ(m.aaa, (Vec2{1.5f, 1}));
}

TEST_F(MovementTest, LimitsStopAWalkButNotItsRoutineAndRetreatsMayLeaveTowardsTheirSide) {
    struct Case {
        bool isback, otherPlayer;
        float targetX, expectedX;
    };
    // Walks start 2 units inside the limits at x -20 and 20. Two seconds at step 4 cover 8 units,
    // so an unhindered walk gets from -18 to -26, while a held one ends at -20.
    const Case cases[] = {
        {false, false, -30, -20},  // stops at the left limit, still walking
        {true, false, -30, -26},   // a retreating left-side figure walks on past it
        {true, true, -30, -20},    // the right-hand side retreats the other way
        {true, true, 30, 26},     {false, true, 30, 20},
    };
    for (const Case& c : cases) {
        engine.newScene();
        // Puts fresh limit markers into a new scene, so objects from the preceding case must not
        // be used after this.
        SetUp();
        movement& m = walker("unit", {c.targetX < 0 ? -18.0f : 18.0f, 0});
        m.step = 4;
        m.isback = c.isback;
        m.otherPlayer = c.otherPlayer;
        engine.runFrames(1);
        m.setWorkPlace(place("far", {c.targetX, 0}), {});
        play(2);  // 8 units and the step taken when the walk starts
        // The extra starting step is 4 * 0.02 = 0.08 units, which the tolerance of 0.1 has to
        // cover.
        EXPECT_NEAR(m.transform().position().x, c.expectedX, 0.1)
            << c.isback << c.otherPlayer << c.targetX;
        EXPECT_TRUE(m.ismove);
        EXPECT_TRUE(m.animator->GetBool("move"));
    }
    movement& m = walker("unit", {0, 0});
    engine.runFrames(1);
    // The target at y 10 lies beyond limitUp at y 2, so the figure is held there without arriving
    // and its walk does not end.
    m.setWorkPlace(place("sky", {0, 10}), {});
    play(3);
    EXPECT_FLOAT_EQ(m.transform().position().y, 2);  // y always stays inside
    EXPECT_TRUE(m.ismove);
}

TEST_F(MovementTest, StopMoveEndsTheWalkButNotOneStartedOnAnotherBehaviour) {
    movement& m = walker("farmer", {0, 0});
    engine.runFrames(1);
    m.setWorkPlace(place("a", {10, 0}), {});
    play(1);
    m.stopMove();
    const Vec2 stopped = m.transform().position();
    play(1);
    EXPECT_EQ(m.transform().position(), stopped);
    EXPECT_TRUE(m.ismove);  // stopping keeps the animation state

    health& owner = *m.getComponent<health>();
    // The same move routine is started here on the health component. stopMove ends only the walk
    // that setWorkPlace started, so this one must carry on.
    owner.startRoutine(m.move(place("b", {-10, 0}), {}));
    m.stopMove();
    play(1);
    // Moving left by more than 0.9 units within the second shows that the routine outlived
    // stopMove.
    EXPECT_LT(m.transform().position().x, stopped.x - 0.9f);
}

TEST_F(MovementTest, ACatapultNeverTurnsAndTheJoystickStepScalesWithItsLength) {
    movement& cat = walker("cat", {0, 0});
    cat.isCat = true;
    engine.runFrames(1);
    // The target is to the right, which would turn an ordinary figure; isCat keeps both the flag
    // and the scale as they were.
    cat.setWorkPlace(place("right", {3, 0}), {});
    play(0.5f);
    EXPECT_TRUE(cat.faceLeft);
    EXPECT_GT(cat.transform().localScale().x, 0);

    movement& m = walker("farmer", {0, -1});
    engine.runFrames(1);
    // A push of length 2 moves the figure 2 * 0.02 = 0.04 units at the default step, where 0.02 s
    // is one frame. Each call moves it directly, with no frame run in between.
    m.moveVec({2, 0}, {});
    EXPECT_NEAR(m.transform().position().x, 2 * 0.02f, 1e-5);
    EXPECT_FALSE(m.faceLeft);
    m.moveVec({0, 0}, {});
    EXPECT_FALSE(m.ismove);
    EXPECT_FALSE(m.animator->GetBool("move"));
    // These pushes add up to 500 * 0.02 = 10 units down from y -1, so only the clamp at limitDown
    // can leave the figure at -4.
    for (int i = 0; i < 500; ++i) m.moveVec({0, -1}, {});
    EXPECT_FLOAT_EQ(m.transform().position().y, -4);
}

TEST_F(MovementTest, DepthOrderAndSizeFollowTheFeet) {
    struct Case {
        float feetY;
        int order;  // with offset 2
        float factor;
    };
    // Depth is -3 times the feet's y. Its whole part times 6 is added to the offset, and the size
    // factor is 0.83 + 0.015 * depth. Feet at 0.5 give depth -1.5, hence order 2 - 6 and factor
    // 0.83 - 0.0225 = 0.8075.
    const Case cases[] = {{0.5f, 2 - 6, 0.8075f}, {0, 2, 0.83f}, {-2, 2 + 36, 0.92f}};
    for (const Case& c : cases) {
        GameObject& fig = *place("figure", {0, 0});
        fig.transform().setLocalScale({-1, 1});  // mirrored
        GameObject& feet = scene->createObject("feet", &fig);
        feet.transform().setLocalPosition({0, c.feetY});
        GameObject& body = scene->createObject("body", &fig);
        body.transform().setLocalScale({-0.5f, 0.5f});
        auto& sprite = body.addComponent<SpriteRenderer>();
        auto& sort = body.addComponent<sorttingOrder>();
        sort.oeeset = 2;
        sort.groundHit = &feet;
        engine.runFrames(1);
        EXPECT_EQ(sprite.sortingOrder, c.order);
        // Takes the depth itself, not the feet's y, so the test does the conversion.
        sort.changeOrder(-3 * c.feetY);
        EXPECT_NEAR(body.transform().localScale().x, -0.5f * c.factor, 1e-5);  // mirroring kept
        EXPECT_NEAR(body.transform().localScale().y, 0.5f * c.factor, 1e-5);
    }

    GameObject& rock = *place("rock", {0, 0});
    auto& rockSprite = rock.addComponent<SpriteRenderer>();
    // No groundHit is given here, unlike for the moving figures' parts.
    rock.addComponent<sorttingOrder>().staticObject = true;
    engine.runFrames(1);
    EXPECT_EQ(rockSprite.sortingOrder, -1);  // just behind a part of offset 0 in its band
}

TEST_F(MovementTest, AWalkKeepsThePartsOrderedAsTheFigureComesForward) {
    movement& m = walker("farmer", {0, 0});
    GameObject& feet = scene->createObject("feet", &m.gameObject());
    GameObject& body = scene->createObject("body", &m.gameObject());
    auto& sprite = body.addComponent<SpriteRenderer>();
    auto& sort = body.addComponent<sorttingOrder>();
    // The feet sit at the figure's own origin, so their height is that of the walking figure.
    sort.groundHit = &feet;
    // Parts listed here are the ones the walk reorders as it goes.
    m.sortting = {&sort};
    engine.runFrames(1);
    m.setWorkPlace(place("front", {0, -3.1f}), {});
    play(4);
    EXPECT_FALSE(m.ismove);
    // At y -3.1 the depth is 9.3. The order uses only the whole 9, but the size below follows the
    // full value: 0.83 + 0.015 * 9.3 = 0.9695.
    EXPECT_EQ(sprite.sortingOrder, 6 * 9);
    EXPECT_NEAR(body.transform().localScale().y, 0.83f + 0.045f * 3.1f, 1e-4);
}

}  // namespace
}  // namespace village
