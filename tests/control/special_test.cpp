/*
 * Tests the shop inside a level, where coins buy resource packs and a faster time scale, gems buy
 * coins, and spawners can be sped up for a time or for good. A purchase checks and changes the
 * shared ledger, then shows its effect through a picture, the message panel, the time scale or the
 * spawners' wait. Timed effects run on real seconds, so the tests move them on with runRealSeconds
 * at several time scales, zero included. The fixture runs the first frame itself, and tests set
 * their wallet after it.
 */
#include "control/special.h"

#include <gtest/gtest.h>

#include "combat/spond.h"
#include "control/iapPanel.h"
#include "core/colletion.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace village {
namespace {

class SpecialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene& s = engine.newScene(2, "level");
        engine.time().setTimeScale(1.5f);
        ledger = &s.createObject("colletion").addComponent<colletion>();
        GameObject& msg = s.createObject("message");
        panel = &s.createObject("iapPanel").addComponent<iapPanel>();
        panel->obj = &msg;
        panel->text = &s.createObject("caption", &msg).addComponent<Text>();
        panel->Image = &msg.addComponent<Image>();
        msg.setActive(false);
        shop = &s.createObject("special").addComponent<special>();
        shop->phurchase = panel;
        shop->animator = &shop->gameObject().addComponent<Animator>();
        // The order fixes the indexes that shown() takes: 0 rock, 1 fruit, 2 tree. The food pack
        // shows the fruit picture.
        for (const char* name : {"rock", "fruit", "tree"}) {
            GameObject& pic = s.createObject(name);
            pic.setActive(false);
            pictures.push_back(&pic);
        }
        shop->rock = pictures[0];
        shop->fruit = pictures[1];
        shop->tree = pictures[2];
        // Two different cooldowns, so halving and restoring are checked per spawner: 3 to 1.5 and
        // 5 to 2.5.
        for (float w : {3.0f, 5.0f}) {
            auto& sp = s.createObject("spond").addComponent<spond>();
            sp.startSpond = false;
            sp.wait = w;
            spawners.push_back(&sp);
            shop->sponds.emplace_back(&sp);
        }
        s.finishBuilding();
        // The ledger loads its saved values in its first frame, so a wallet set before this would
        // be overwritten.
        engine.frame(20'000);
    }

    // Writes the fields directly, past addCoin and addGems, so a test gets an exact balance and
    // the settings stay untouched.
    void wallet(float coins, int gems) {
        ledger->coin = coins;
        ledger->gems = gems;
    }
    bool shown(int i) const { return pictures[static_cast<std::size_t>(i)]->activeSelf(); }

    Engine engine;
    colletion* ledger = nullptr;
    iapPanel* panel = nullptr;
    special* shop = nullptr;
    std::vector<GameObject*> pictures;
    std::vector<spond*> spawners;
};

TEST_F(SpecialTest, TheTimeSpeedUpIsSoldOncePerSceneToWhoeverHasTheCoins) {
    wallet(99, 0);
    // The argument is the price. 99 coins are one short and nothing changes; exactly 100 are
    // enough and leave 0.
    shop->speedUp(100);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.5f);
    EXPECT_FLOAT_EQ(ledger->coin, 99);

    wallet(100, 0);
    shop->speedUp(100);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 3);
    EXPECT_FLOAT_EQ(ledger->coin, 0);

    wallet(500, 0);
    // Already bought in this scene, so the call takes nothing even though 500 coins would cover
    // it.
    shop->speedUp(100);
    EXPECT_FLOAT_EQ(ledger->coin, 500);
}

TEST_F(SpecialTest, PacksAddAThousandAndShowTheirPictureEachTime) {
    wallet(1000, 0);
    // Each pack costs 200 and adds 1000: two of food, one of rock and one of wood take the 1000
    // coins down to 200.
    shop->addFood(200);
    shop->addFood(200);
    EXPECT_FLOAT_EQ(ledger->food, 2000);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shop->animator->GetTrigger("add"));

    shop->addRock(200);
    EXPECT_FLOAT_EQ(ledger->rock, 1000);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    shop->addTree(200);
    EXPECT_FLOAT_EQ(ledger->wood, 1000);
    EXPECT_TRUE(shown(2));
    EXPECT_FLOAT_EQ(ledger->coin, 200);

    shop->addTree(201);  // not enough coins: nothing at all
    EXPECT_FLOAT_EQ(ledger->wood, 1000);
    EXPECT_FLOAT_EQ(ledger->coin, 200);
}

TEST_F(SpecialTest, APacksPictureShowsForAMomentOfRealTimeAndANewPackStartsItOver) {
    wallet(1000, 0);
    engine.time().setTimeScale(0);  // bought while paused: the picture still goes
    shop->addFood(200);
    engine.runRealSeconds(1);
    EXPECT_TRUE(shown(1));
    shop->addRock(200);
    engine.runRealSeconds(1);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    // Brings the time since the rock pack to kPackSeconds + 0.1, as one second has already passed.
    // The picture is timed from the newest pack, not from the food pack bought a second earlier.
    engine.runRealSeconds(special::kPackSeconds - 1 + 0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(i)) << i;
}

TEST_F(SpecialTest, GemsBuyCoinsByTheTableAndTheMessageSaysHowItWent) {
    struct Case {
        // held is the gems in the wallet and paid the argument of addCoin; a row with 0 coins
        // expects a refusal.
        int held, paid;
        float coins;  // credited
        const char* message;
    };
    // The rate is not constant, so the amounts cannot be worked out from one factor: 50 gems give
    // 60 coins each, 100 give 62.5, 500 give 64, 1000 give 65 and 5000 give 66.
    const Case cases[] = {
        {50, 50, 3000, "Purchase Complete"},       {100, 100, 6250, "Purchase Complete"},
        {500, 500, 32000, "Purchase Complete"},    {1000, 1000, 65000, "Purchase Complete"},
        {5000, 5000, 330000, "Purchase Complete"}, {99, 100, 0, "Purchase Failed"},
        {200, 70, 0, "Purchase Failed"},  // not an amount of the table: the gems are kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid);
        // The 10 coins held beforehand show that the credit is added to the balance and does not
        // replace it.
        wallet(10, c.held);
        // Closes the message of the row before, so an open panel afterwards is the work of this
        // purchase.
        panel->ok();
        shop->addCoin(c.paid);
        const bool done = c.coins > 0;
        EXPECT_EQ(ledger->gems, done ? c.held - c.paid : c.held);
        EXPECT_FLOAT_EQ(ledger->coin, 10 + c.coins);
        EXPECT_TRUE(panel->obj->activeSelf());
        EXPECT_EQ(panel->text->text, c.message);
    }
    panel->ok();
    EXPECT_FALSE(panel->obj->activeSelf());
    EXPECT_FALSE(panel->Image->enabled());
}

TEST_F(SpecialTest, ButtonArgumentsThatAreNotAPriceBuyNothing) {
    wallet(100, 0);
    for (const char* arg : {"-50", "abc", "", "nan", "12x"}) {
        // call returns true although nothing is bought, so its result says nothing about the
        // purchase. Taken as a price, -50 would add 50 coins, and "12x" must not pass as 12.
        EXPECT_TRUE(shop->call("addFood", arg));
        EXPECT_TRUE(shop->call("speedUp", arg));
    }
    EXPECT_FLOAT_EQ(ledger->coin, 100);
    EXPECT_FLOAT_EQ(ledger->food, 0);
    shop->call("addFood", "40");
    EXPECT_FLOAT_EQ(ledger->food, 1000);
    EXPECT_FLOAT_EQ(ledger->coin, 60);
}

TEST_F(SpecialTest, TheTimedSpawnSpeedUpHalvesCooldownsFor20RealSecondsAtAnyTimeScale) {
    engine.time().setTimeScale(3);
    shop->speed = true;
    EXPECT_FLOAT_EQ(spawners[0]->wait, 3);  // applied on the next frame
    engine.frame(20'000);
    EXPECT_FLOAT_EQ(spawners[0]->wait, 1.5f);
    EXPECT_FLOAT_EQ(spawners[1]->wait, 2.5f);
    // Counted in scaled time, a 20 second run would end after about 6.7 real seconds at scale 3.
    // Here it still holds at 19.9 and is over at 20.1.
    engine.runRealSeconds(19.9f);
    EXPECT_FLOAT_EQ(spawners[0]->wait, 1.5f);
    engine.runRealSeconds(0.2f);
    EXPECT_FLOAT_EQ(spawners[0]->wait, 3);
    EXPECT_FLOAT_EQ(spawners[1]->wait, 5);
    EXPECT_FALSE(shop->speed);
    EXPECT_FALSE(shop->setspeed);

    engine.time().setTimeScale(0);  // paused: the real clock still ends it
    shop->speed = true;
    engine.frame(20'000);
    EXPECT_FLOAT_EQ(spawners[0]->wait, 1.5f);
    engine.runRealSeconds(20.1f);
    EXPECT_FLOAT_EQ(spawners[0]->wait, 3);
}

TEST_F(SpecialTest, TheSpawnSpeedUpForGoodOutlastsATimedRun) {
    shop->speedSpond(0);
    // Unlike the timed run, this one takes effect within the call: no frame runs before the check.
    EXPECT_FLOAT_EQ(spawners[0]->wait, 1.5f);
    EXPECT_TRUE(shop->setspeed);
    EXPECT_FALSE(shop->speed);
    engine.runRealSeconds(30);
    EXPECT_FLOAT_EQ(spawners[0]->wait, 1.5f);

    shop->speed = true;  // a timed run asked for while it is in force
    // The timed run ends after 20 of these 25 seconds. It clears its own flag but must not restore
    // the cooldown, which stays 1.5 instead of going back to 3.
    engine.runRealSeconds(25);
    EXPECT_FALSE(shop->speed);
    EXPECT_TRUE(shop->setspeed);
    EXPECT_FLOAT_EQ(spawners[0]->wait, 1.5f);
    EXPECT_FLOAT_EQ(spawners[1]->wait, 2.5f);
}

}  // namespace
}  // namespace village
