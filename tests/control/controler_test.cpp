/*
 * Checks the joystick steering of units: how far and with which animation a held unit moves, and
 * that units not held ignore the stick. steer attaches the steering to a walker, iscontrol marks
 * it as held, and the frames run afterwards carry the stick's direction into position and
 * animator.
 */
#include "control/controler.h"

#include "control_fixture.h"

namespace village {
namespace {

class ControlerTest : public ControlField {};

// One second of play with the stick pushed along x, held and steered.
struct Push {
    bool fighter;
    float push;
    float speed;  // times the unit's step
    bool run;
};

TEST_F(ControlerTest, SpeedFollowsThePushOnlyForFighters) {
    const Push cases[] = {
        {false, 0.3f, 1, false}, {false, 1.0f, 1, false}, {true, 0.3f, 1, false},
        {true, 0.5f, 1, false},  {true, 0.51f, 2, true},  {true, 1.0f, 2, true},
    };
    for (const Push& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fighter " << c.fighter << " push " << c.push);
        // SetUp runs again for each case, so the unit and joystick are new and no earlier push is
        // left on the stick.
        SetUp();
        movement& m = walker("unit", {-5, -1}, c.fighter ? "sword" : "farmer");
        controler& s = steer(m, c.fighter);
        s.iscontrol = true;
        engine.runFrames(1);
        stick->setDirection({c.push, 0});
        engine.runFrames(50);
        // A push of 0.51 is past one half and doubles the distance, while 0.3 does not slow the
        // unit down; the 50 frames make up the one second.
        EXPECT_NEAR(m.transform().position().x, -5 + c.speed * m.step, 0.05f);
        EXPECT_EQ(m.animator->GetBool("run"), c.run);
    }
}

TEST_F(ControlerTest, AtRestTheHeldUnitStopsAndOnlyTheHeldFighterRunsWithTheStick) {
    movement& held = walker("held", {-5, -1}, "sword");
    steer(held, true).iscontrol = true;
    // Fighters left to their routine keep the "run" their routine gives them.
    movement& idle = walker("idle", {-8, 0}, "sword");
    steer(idle, true);
    movement& fighting = walker("fighting", {-9, 0}, "sword");
    steer(fighting, true);
    engine.runFrames(1);
    fighting.animator->SetBool("run", true);
    // 0.9 is above the running threshold, and the push is along y, so an idle unit that followed
    // it would leave y = 0.
    stick->setDirection({0, 0.9f});
    engine.runFrames(10);
    EXPECT_TRUE(held.ismove);
    EXPECT_TRUE(held.animator->GetBool("run"));
    EXPECT_FALSE(idle.animator->GetBool("run"));
    EXPECT_FLOAT_EQ(idle.transform().position().x, -8);
    EXPECT_FLOAT_EQ(idle.transform().position().y, 0);

    stick->release();
    engine.runFrames(1);
    EXPECT_FALSE(held.ismove);
    EXPECT_FALSE(held.animator->GetBool("move"));
    EXPECT_FALSE(held.animator->GetBool("run"));
    EXPECT_TRUE(fighting.animator->GetBool("run"));

    // Let go while running: the stick's run ends with the hold.
    stick->setDirection({0.9f, 0});
    engine.runFrames(1);
    ASSERT_TRUE(held.animator->GetBool("run"));
    // The stick stays pushed here, so the run must end because of the lost hold and not because
    // the stick came to rest.
    held.gameObject().getComponent<controler>()->iscontrol = false;
    engine.runFrames(1);
    EXPECT_FALSE(held.animator->GetBool("run"));
    EXPECT_TRUE(fighting.animator->GetBool("run"));
}

}  // namespace
}  // namespace village
