/*
 * Plays taps, stick input and the action button against the unit selector and checks which unit is
 * held after each step. The tests build units with the fixture's helpers, let two frames run
 * before the first tap, and then read the selector's public state, the panel and the unit's own
 * flags. Holding is exclusive: a tap takes a unit only while the selector is available, and
 * removeControl makes it available again. Order matters for that reason, since a tap on a second
 * unit before the release changes nothing.
 */
#include "control/playerControler.h"

#include "control_fixture.h"
#include "workers/paddy.h"

namespace village {
namespace {

using Kind = playerControler::type;

class PlayerControlerTest : public ControlField {};

TEST_F(PlayerControlerTest, ATapHandsOverOneUnitAtATimeAndReleaseGivesItBack) {
    paddy& field = node<paddy>("paddy", {-4, 0});
    farming& f = farmer({-9, 0}, {&field});
    controler& fs = steer(*f.movement, false);
    village::fighter& s = swordsman({-6, -2});
    controler& ss = steer(*s.movement, true);
    engine.runFrames(2);

    tap(f.gameObject());
    // Holding shows in four places that must agree: the unit's isControl, its steering's
    // iscontrol, the selector's isAvailable and the panel.
    EXPECT_TRUE(f.isControl);
    EXPECT_TRUE(fs.iscontrol);
    EXPECT_FALSE(selector->isAvailable);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(selector->pType, Kind::farmer);
    EXPECT_EQ(selector->farming.get(), &f);
    EXPECT_EQ(selector->held(), &f.gameObject());

    tap(s.gameObject());  // the selector is busy: the fighter stays on its routine
    EXPECT_FALSE(s.isControl);
    EXPECT_FALSE(ss.iscontrol);
    EXPECT_EQ(selector->pType, Kind::farmer);

    selector->removeControl();
    EXPECT_TRUE(selector->isAvailable);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(f.isControl);
    EXPECT_FALSE(fs.iscontrol);
    EXPECT_TRUE(f.movement->ismove);         // walking back to its field at once
    // A non-null farming field is therefore no sign that a farmer is held; isAvailable tells that.
    EXPECT_EQ(selector->farming.get(), &f);  // the kind field is kept

    tap(s.gameObject());
    EXPECT_TRUE(s.isControl);
    EXPECT_EQ(selector->pType, Kind::sword);
    selector->removeControl();
    EXPECT_FALSE(s.isControl);
    EXPECT_FALSE(ss.iscontrol);
}

// The farmer gets no steer call here, and the tap is refused whole: the unit's flag, the selector
// and the panel stay as they were.
TEST_F(PlayerControlerTest, AUnitWithoutSteeringIsNeverTaken) {
    paddy& field = node<paddy>("paddy", {-4, 0});
    farming& f = farmer({-9, 0}, {&field});
    engine.runFrames(2);
    tap(f.gameObject());
    EXPECT_FALSE(f.isControl);
    EXPECT_TRUE(selector->isAvailable);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PlayerControlerTest, TheHeldUnitsDeathReleasesItInTheFrameItIsFoundHidden) {
    village::fighter& s = swordsman({-6, -2});
    steer(*s.movement, true);
    engine.runFrames(2);
    tap(s.gameObject());
    ASSERT_FALSE(selector->isAvailable);

    s.gameObject().setActive(false);  // the end of its death animation
    // One frame is all the selector gets to notice the hidden unit; no removeControl call is made
    // in this test.
    engine.frame(20'000);
    EXPECT_TRUE(selector->isAvailable);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(s.isControl);
}

TEST_F(PlayerControlerTest, InTheOnlineMatchADeadUnitStaysHeldUntilReleased) {
    selector->ismul = true;
    village::fighter& s = swordsman({-6, -2});
    steer(*s.movement, true);
    engine.runFrames(2);
    tap(s.gameObject());
    s.gameObject().setActive(false);
    engine.runFrames(3);
    EXPECT_FALSE(selector->isAvailable);
    selector->removeControl();
    EXPECT_TRUE(selector->isAvailable);
}

TEST_F(PlayerControlerTest, TheViewFollowsTheHeldUnit) {
    village::fighter& s = swordsman({-6, -2});
    steer(*s.movement, true);
    engine.runFrames(2);
    tap(s.gameObject());
    stick->setDirection({1, 0});
    engine.runFrames(50);
    const Vec2 unit = s.transform().position();
    EXPECT_GT(unit.x, -6);
    // The unit is steered along x from a start at y -2, yet the view stands at y -1.5, so only its
    // x can be compared with the unit's.
    EXPECT_NEAR(cam->transform().position().x, unit.x, 0.05f);
    EXPECT_FLOAT_EQ(cam->transform().position().y, -1.5f);
}

// Draws the integers it was given, in turn.
class ScriptedRandom final : public Random {
  public:
    explicit ScriptedRandom(std::vector<int> v) : values(std::move(v)) {}
    // Ignores the bounds, so the script must hold values that fit the caller's range. It wraps
    // round at the end, and an empty list is not allowed because the index is taken modulo its
    // size.
    int range(int, int) override { return values[next++ % values.size()]; }
    // Float draws give the lower bound and use up no scripted value.
    float range(float a, float) override { return a; }
    std::vector<int> values;
    std::size_t next = 0;
};

TEST_F(PlayerControlerTest, TheActionButtonWorksAGathererAndStrikesWithAFighter) {
    paddy& field = node<paddy>("paddy", {-4, 0});
    farming& f = farmer({-9, 0}, {&field});
    steer(*f.movement, false);
    village::fighter& s = swordsman({-6, -2});
    steer(*s.movement, true);
    village::fighter& a = swordsman({-6, 1}, true);
    steer(*a.movement, true);
    // One value for each of the four strokes below, at the edges of both ranges: 5 and 0 give
    // "fight2", 6 and 9 give "fight". Any other integer draw before the strokes would shift the
    // sequence.
    engine.setRandom(std::make_unique<ScriptedRandom>(std::vector<int>{5, 6, 0, 9}));
    engine.runFrames(2);

    tap(f.gameObject());
    selector->work();
    EXPECT_TRUE(f.animator->GetBool("work"));
    selector->removeControl();

    tap(s.gameObject());
    // 0 to 5 strike "fight2", 6 to 9 "fight".
    for (const char* expected : {"fight2", "fight", "fight2", "fight"}) {
        // Both triggers are cleared before each stroke, or one left set by an earlier stroke could
        // satisfy the check.
        s.animator->ResetTrigger("fight");
        s.animator->ResetTrigger("fight2");
        selector->work();
        EXPECT_TRUE(s.animator->GetTrigger(expected)) << expected;
    }
    selector->removeControl();

    // If this unit picked its stroke by the same draw, the wrapped script would start again at 5
    // and the first stroke would set "fight2".
    tap(a.gameObject());
    for (int i = 0; i < 3; ++i) {
        a.animator->ResetTrigger("fight");
        selector->work();
        EXPECT_TRUE(a.animator->GetTrigger("fight"));
        EXPECT_FALSE(a.animator->GetTrigger("fight2"));
    }
}

TEST_F(PlayerControlerTest, AHeldFarmerWorksTheFieldItTouchesWithTheActionButton) {
    paddy& field = node<paddy>("paddy", {-4, 0});
    farming& f = farmer({-9, 0}, {&field});
    steer(*f.movement, false);
    engine.runFrames(2);
    tap(f.gameObject());
    stick->setDirection({1, 0});
    // The stick pushes the farmer right, from x -9 towards the field at x -4. The test stops here
    // if the two never touch, since the button press would then prove nothing.
    ASSERT_TRUE(playUntil([&] { return f.trgTree; }, 10));
    stick->release();
    selector->work();
    play(3);
    EXPECT_GT(f.amount, 0);
    EXPECT_FALSE(f.animator->GetBool("work"));  // one stroke per press
}

}  // namespace
}  // namespace village
