// The reward wheel: segments by angle, the easing turn, the spin count and the prize display.
#include "progression/wheelSpin.h"

#include "progression/doubleReward.h"
#include "progression/menu_fixture.h"
#include "services/AdsManager.h"

namespace village {
namespace {

// Each segment covers 45 degrees and the edge nearer zero belongs to it: -315 still pays 10 gems,
// while -314 already pays 500 coins. An angle outside the wheel, such as -361 or 1, must give an
// empty prize and not the nearest segment.
TEST(WheelPrizes, SegmentsRunClockwiseFromMinus360) {
    struct Case {
        float angle;
        int coins, gems;
    } cases[] = {{-360, 0, 10}, {-315, 0, 10},  {-314, 500, 0}, {-270, 500, 0}, {-269, 0, 25},
                 {-225, 0, 25}, {-200, 5000, 0}, {-180, 5000, 0}, {-150, 0, 5},  {-100, 2500, 0},
                 {-90, 2500, 0}, {-60, 0, 40},  {-45, 0, 40},   {-44, 1000, 0}, {-1, 1000, 0},
                 {-361, 0, 0},  {1, 0, 0}};
    for (const Case& c : cases) {
        const wheelSpin::Prize p = wheelSpin::prizeAt(c.angle);
        EXPECT_EQ(p.coins, c.coins) << c.angle;
        EXPECT_EQ(p.gems, c.gems) << c.angle;
    }
}

class WheelTest : public MenuTest {
  protected:
    // A test that wants spins has to store them before calling this, because the spin label is
    // expected to show the stored count as soon as it returns.
    void build() {
        newMenu();
        object("ads").addComponent<AdsManager>();
        GameObject& panel = object("wheel panel");
        wheelObject = &object("wheel", &panel);
        prize = &object("prize", &panel);
        // The prize starts hidden, so finding it active after a spin shows that the payout opened
        // it.
        prize->setActive(false);
        wheel = &panel.addComponent<wheelSpin>();
        wheel->contant = wheelObject;
        wheel->colletion = ledger;
        wheel->succuss = prize;
        wheel->gemTxt = &label("gems", prize);
        wheel->coinTxt = &label("coins", prize);
        wheel->spinTxt = &label("spins", &panel);
        auto& d = object("double", prize).addComponent<doubleReward>();
        d.btn = &object("double button", prize);
        wheel->doubleReward = &d;
        run();
    }
    // Frames until the spin has paid, at most `limit`.
    int spinToEnd(int limit = 400) {
        int frames = 0;
        // The limit keeps a wheel that does not stop from hanging the test: the loop then gives
        // back 400, which is over the 242 frames the timing test allows.
        while (wheel->spinning() && frames < limit) {
            frame();
            ++frames;
        }
        return frames;
    }

    GameObject* wheelObject = nullptr;
    GameObject* prize = nullptr;
    wheelSpin* wheel = nullptr;
};

TEST_F(WheelTest, ASpinTurnsTheWheelEasingOutAndPaysTheDrawnSegment) {
    settings().setInt("spin", 2);
    build();
    EXPECT_EQ(wheel->spinTxt->text, "2");
    // Nothing in build() sets this link, so it has to be made while the objects start.
    EXPECT_EQ(AdsManager::instance->wheel.get(), wheel);
    random->ints = {-315};
    wheel->sprin();
    // The draw has to cover one whole turn, or some segments could not come up.
    EXPECT_EQ(random->asked.back(), std::make_pair(-360, 0));
    EXPECT_EQ(settings().getInt("spin", -1), 1);
    EXPECT_EQ(wheel->spinTxt->text, "1");
    // A twentieth of the remaining angle at once, then a twentieth of the rest each frame.
    const float target = -315.0f - 720;
    // The target is the drawn -315 plus two full turns, -1035, so the first step is -51.75. The
    // next covers a twentieth of the remaining -983.25 and brings the wheel to about -100.91.
    EXPECT_FLOAT_EQ(wheelObject->transform().localRotation(), target / 20);
    frame();
    EXPECT_FLOAT_EQ(wheelObject->transform().localRotation(),
                    target / 20 + (target - target / 20) / 20);
    spinToEnd();
    const float final = wheelObject->transform().localRotation();
    // Steps that shrink with the distance left do not land exactly on the target, hence the
    // tolerance.
    EXPECT_NEAR(final, -315 - 720, 0.1f);
    EXPECT_EQ(ledger->getGems(), 10);
    EXPECT_EQ(ledger->getCoin(), 0);
    EXPECT_TRUE(prize->activeSelf());
    EXPECT_EQ(wheel->gemTxt->text, "+10");
    // The drawn segment holds no coins, so their label is hidden instead of showing a zero.
    EXPECT_FALSE(wheel->coinTxt->gameObject().activeSelf());
    EXPECT_EQ(wheel->doubleReward->gems, 10);
}

TEST_F(WheelTest, TheTurnTakesAboutThreeSecondsThenASecondOfPause) {
    settings().setInt("spin", 1);
    build();
    random->ints = {-1};
    wheel->sprin();
    // 174 to 182 frames of turning, then one second of scaled play time (1.5 in the menu).
    const int frames = spinToEnd();
    // Taking a twentieth off 721 degrees first leaves less than 0.1 after 174 steps; for 1080
    // degrees, the longest turn, it takes 182.
    EXPECT_GE(frames, 174);
    EXPECT_LE(frames, 182 + 60);
    EXPECT_EQ(ledger->getCoin(), 1000);
}

TEST_F(WheelTest, NoSpinsOnlyClearsThePrize) {
    build();
    // A payout hides the label of the currency that was not won, so a press has to bring it back
    // even when there is no spin to use.
    wheel->coinTxt->gameObject().setActive(false);
    wheel->sprin();
    EXPECT_FALSE(wheel->spinning());
    EXPECT_TRUE(wheel->coinTxt->gameObject().activeSelf());
    EXPECT_FALSE(settings().has("spin"));
    EXPECT_TRUE(random->asked.empty());
}

// The count must be read from the settings at the moment of the spin. A count of 1 remembered from
// the opening would be written back as 0 and lose the granted spin.
TEST_F(WheelTest, ASpinGrantedWhileTheWheelIsOpenIsNotWrittenOver) {
    settings().setInt("spin", 1);
    build();
    settings().setInt("spin", 2);  // an advert's spin, stored while the wheel is open
    wheel->sprin();
    EXPECT_EQ(settings().getInt("spin", -1), 1);
}

// The second press replaces the draw in progress: -100 would have paid 2500 and -200 pays 5000, so
// a total of 7500 would mean that both had paid.
TEST_F(WheelTest, ASpinDuringASpinStartsAgainAndCostsAnother) {
    settings().setInt("spin", 2);
    build();
    random->ints = {-100, -200};
    wheel->sprin();
    for (int i = 0; i < 10; ++i) frame();
    wheel->sprin();
    EXPECT_EQ(settings().getInt("spin", -1), 0);
    spinToEnd();
    EXPECT_EQ(ledger->getCoin(), 5000);  // only the second draw pays
}

}  // namespace
}  // namespace village
