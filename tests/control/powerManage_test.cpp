/*
 * Tests the boost buttons: the counts they show, what a press spends and when a boost ends. The
 * fixture wires one powerManage to its spawners, labels and button fills, and to a shop that holds
 * the same spawners. A press takes a count from the ledger, then starts the effect on a spawner or
 * through the shop, while the button's fill follows the time. The ledger takes its counts from the
 * settings in the scene's first frame, so a test must write its keys before that frame.
 */
#include "control/powerManage.h"

#include <gtest/gtest.h>

#include "combat/spond.h"
#include "control/btnFilled.h"
#include "control/special.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

class PowerManageTest : public ::testing::Test {
  protected:
    // Also called by hand from the last test to get a second scene on the same engine, so it has
    // to assign each fixture pointer anew.
    void SetUp() override {
        Scene& s = engine.newScene(2, "level");
        engine.time().setTimeScale(1.5f);
        ledger = &s.createObject("colletion").addComponent<colletion>();
        shop = &s.createObject("special").addComponent<special>();
        power = &s.createObject("powerManage").addComponent<powerManage>();
        power->special = shop;
        // These arrays hold the addresses of powerManage's own fields, so the loops below fill
        // those fields in place.
        Ref<spond>* kinds[] = {&power->Farmersp, &power->Treeesp, &power->Minesp, &power->Swordsp,
                               &power->Archersp, &power->Spearsp, &power->Catsp};
        Ref<Text>* labels[] = {&power->farmerTxt, &power->treeTxt,   &power->minertxt,
                               &power->swordTxt,  &power->archerTxt, &power->spearTxt,
                               &power->carTxt,    &power->spondTxt};
        Ref<btnFilled>* fills[] = {&power->farmer, &power->tree,  &power->miner, &power->sword,
                                   &power->archer, &power->spear, &power->cat,   &power->spond};
        for (Ref<spond>* k : kinds) {
            auto& sp = s.createObject("spond").addComponent<spond>();
            sp.startSpond = false;
            *k = &sp;
            // The shop gets the same spawners as powerManage, which is why its speed-up can be
            // read through power->Swordsp.
            shop->sponds.emplace_back(&sp);
        }
        for (Ref<Text>* l : labels) *l = &s.createObject("count").addComponent<Text>();
        for (Ref<btnFilled>* f : fills) {
            GameObject& b = s.createObject("boost button");
            auto& fill = b.addComponent<btnFilled>();
            fill.image = &b.addComponent<Image>();
            fill.image->fillMethod = FillMethod::Radial;
            fill.image->fillAmount = 0;
            *f = &fill;
        }
        s.finishBuilding();
    }

    Engine engine;
    colletion* ledger = nullptr;
    special* shop = nullptr;
    powerManage* power = nullptr;
};

TEST_F(PowerManageTest, AFreshInstallShowsOneBoostForEachWorkerKind) {
    engine.frame(20'000);
    const Ref<Text>* labels[] = {&power->farmerTxt, &power->treeTxt,   &power->minertxt,
                                 &power->swordTxt,  &power->archerTxt, &power->spearTxt,
                                 &power->carTxt,    &power->spondTxt};
    // Same order as the labels array, so one index serves both.
    const char* expected[] = {"1", "1", "1", "0", "0", "0", "0", "0"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ((*labels[i])->text, expected[i]) << i;
}

TEST_F(PowerManageTest, ABoostSpendsOneCountOnlyWhenItsKindIsIdle) {
    keys::set(engine.settings(), keys::archerspeed, 2);
    engine.frame(20'000);
    // The first press takes the count from 2 to 1 and starts the boost; the second finds the kind
    // busy and spends nothing.
    power->speedArcher();
    power->speedArcher();
    EXPECT_EQ(ledger->archerspeed, 1);
    EXPECT_TRUE(power->Archersp->speed);
    EXPECT_TRUE(power->archer->set);
    EXPECT_EQ(keys::get(engine.settings(), keys::archerspeed), 1);  // saved at once

    engine.time().setTimeScale(3);
    // Half of the 20 real seconds gives a fill of 0.5. In scaled time 30 seconds would have passed
    // at scale 3 and the boost would be over.
    engine.runRealSeconds(10);
    EXPECT_NEAR(power->archer->image->fillAmount, 0.5f, 0.01f);
    engine.runRealSeconds(10.2f);
    EXPECT_FALSE(power->Archersp->speed);  // the spawner ended it after 20 real seconds
    EXPECT_FALSE(power->archer->set);
    EXPECT_FLOAT_EQ(power->archer->image->fillAmount, 0);

    // The kind is idle again, so this press spends the last count, 1 to 0.
    power->speedArcher();
    EXPECT_EQ(ledger->archerspeed, 0);
    EXPECT_TRUE(power->Archersp->speed);
    power->speedSword();  // none owned: nothing
    EXPECT_FALSE(power->Swordsp->speed);
    EXPECT_FALSE(power->sword->set);
}

TEST_F(PowerManageTest, TheSpawnBoostRunsTheShopsTimedSpeedUpAndIsKeptWhileOneIsInForce) {
    keys::set(engine.settings(), keys::spondspeed, 2);
    engine.frame(20'000);
    // Puts the lasting speed-up in force at a price of 0. The spawn boost is then refused: its
    // count stays 2 and the shop's timed run is not asked for.
    shop->speedSpond(0);
    power->spondSpeed();
    EXPECT_EQ(ledger->spondspeed, 2);
    EXPECT_FALSE(shop->speed);

    // The new scene's shop has no lasting speed-up, but the settings belong to the engine and
    // carry over, so the key is written again, this time as 1.
    SetUp();
    keys::set(engine.settings(), keys::spondspeed, 1);
    engine.frame(20'000);
    // Read before the boost, so the checks hold whatever cooldown a spawner has by default.
    const float base = power->Swordsp->wait;
    power->spondSpeed();
    EXPECT_EQ(ledger->spondspeed, 0);
    // The shop applies a timed run on its next frame, so the halved cooldown is checked only after
    // one.
    engine.frame(20'000);
    EXPECT_FLOAT_EQ(power->Swordsp->wait, base / 2);
    engine.runRealSeconds(20.1f);
    EXPECT_FLOAT_EQ(power->Swordsp->wait, base);
    EXPECT_FALSE(power->spond->set);
}

}  // namespace
}  // namespace village
