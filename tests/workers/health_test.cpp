// Hits, the health bar, and the death sequence through the game's death clips.
#include "duel/dualModeManage.h"
#include "platform/services/recording_game_services.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"
#include "worker_fixture.h"

namespace village {
namespace {

class HealthTest : public WorkerField {
  protected:
    void SetUp() override {
        WorkerField::SetUp();
        PlayGamesController::setClient(&services);
    }
    void TearDown() override { PlayGamesController::setClient(nullptr); }

    health& unit(const char* controller = "farmer") {
        movement& m = walker(controller, {0, 0}, controller);
        health& h = *m.getComponent<health>();
        GameObject& bar = scene->createObject("bar", &m.gameObject());
        h.slider = &bar.addComponent<Slider>();
        h.sliderObj = &bar;
        return h;
    }

    RecordingGameServices services;
    dualModeManage* duel = nullptr;
};

TEST_F(HealthTest, TwoHitsInAFrameShowAnEmptyBarAndStartOneDeathThatEndsHidden) {
    health& h = unit();
    duel = &scene->createObject("duel").addComponent<dualModeManage>();
    duel->setEnabled(false);
    duel->popular = 10;
    h.dualmode = true;
    h.dualModeManage = duel;
    engine.runFrames(1);
    EXPECT_FALSE(h.sliderObj->activeSelf());
    const int people = ledger->workers;
    h.healthAmount = 30;
    h.removeHealth(25);
    h.removeHealth(25);
    EXPECT_EQ(h.slider->value, 0);
    EXPECT_TRUE(h.sliderObj->activeSelf());
    engine.runFrames(1);
    EXPECT_TRUE(h.dead);
    EXPECT_EQ(h.animator->currentState(), "dead");
    EXPECT_EQ(ledger->workers, people - 1);  // the village lost one of its people
    EXPECT_TRUE(h.sliderObj->activeSelf());  // hidden and shown again in the frame of death

    EXPECT_EQ(duel->popular, 9);  // a unit the duel computer counts
    h.removeHealth(10);           // hits while dead lower the health and change nothing else
    engine.runFrames(1);
    EXPECT_EQ(h.healthAmount, -30);
    EXPECT_EQ(ledger->workers, people - 1);
    EXPECT_EQ(duel->popular, 9);
    ASSERT_TRUE(
        playUntil([&] { return !h.gameObject().activeSelf(); }, 1.1f));  // the clip's last event
}

TEST_F(HealthTest, WhoseDeathCountsWhere) {
    struct Case {
        bool isEnemy, ishome, muiltyplayer;
        int peopleLost;
        bool killReported;
    };
    const Case cases[] = {
        {false, false, false, 1, false},  // a player's farmer
        {false, true, false, 0, false},   // a home
        {true, false, false, 0, true},    // an enemy: a kill
        {false, false, true, 0, false},   // an online-match unit
    };
    for (const Case& c : cases) {
        health& h = unit(c.ishome ? "home" : "enemy");
        h.isEnemy = c.isEnemy;
        h.ishome = c.ishome;
        h.muiltyplayer = c.muiltyplayer;
        engine.runFrames(1);
        const int people = ledger->workers;
        services.clear();
        h.removeHealth(h.healthAmount);
        engine.runFrames(1);
        EXPECT_EQ(people - ledger->workers, c.peopleLost)
            << c.isEnemy << c.ishome << c.muiltyplayer;
        EXPECT_EQ(!services.calls().empty(), c.killReported);
        EXPECT_TRUE(playUntil([&] { return !h.gameObject().activeSelf(); }, 2.1f));
    }
}

TEST_F(HealthTest, TheBarShowsForFiveSecondsAfterTheLastHitAndWhileTheUnitIsWounded) {
    health& h = unit();
    engine.runFrames(1);
    EXPECT_FALSE(h.sliderObj->activeSelf());  // a unit at full health shows no bar
    h.removeHealth(10);
    play(4.9f);
    EXPECT_TRUE(h.show);
    h.removeHealth(10);
    play(4.9f);
    EXPECT_TRUE(h.show);
    play(0.2f);
    EXPECT_FALSE(h.show);                    // the five seconds after the last hit are over
    EXPECT_TRUE(h.sliderObj->activeSelf());  // but the wounded unit keeps its bar
    EXPECT_EQ(h.slider->value, 80);
    h.healthAmount = h.slider->maxValue;  // back to full: the bar goes
    engine.runFrames(1);
    EXPECT_FALSE(h.sliderObj->activeSelf());
    h.healthAmount = 50;  // wounded again without a hit: the bar comes back
    engine.runFrames(1);
    EXPECT_TRUE(h.sliderObj->activeSelf());
    h.setMaxHealth();  // what it has now is the full bar, so it is no longer wounded
    engine.runFrames(1);
    EXPECT_FALSE(h.sliderObj->activeSelf());
}

class SetsHealthAtStart : public Behaviour {
    VILLAGE_BEHAVIOUR(SetsHealthAtStart)
  public:
    void start() override { getComponent<health>()->healthAmount = 2500; }
};

TEST_F(HealthTest, TheBarsFullLengthIsTakenAfterTheFirstFrameAndAHomeReadsItsSetting) {
    health& h = unit();
    h.gameObject().addComponent<SetsHealthAtStart>();  // starts after health
    engine.settings().setFloat("homeHealth", 12000);
    health& house = unit("home");
    house.ishome = true;
    engine.runFrames(1);
    EXPECT_EQ(h.slider->maxValue, 2500);
    EXPECT_EQ(house.healthAmount, 12000);
    EXPECT_EQ(house.slider->maxValue, 12000);
}

}  // namespace
}  // namespace village
