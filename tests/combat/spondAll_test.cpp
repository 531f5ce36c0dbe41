/*
 * Drives a hub over one sword and one archer spawner and checks that purchases, cancels and army
 * orders stay consistent. spond charges the ledger and queues a unit, the hub works through the
 * queue one cooldown at a time, and removeWorkers gives a waiting unit's price back. HubTest wires
 * and funds the field; PurchaseTest replays timed lists of buys and cancels on it and compares
 * ledger, counters and labels after every step.
 */
#include "combat/spondAll.h"

#include "combat/back.h"
#include "platform/base/game_events.h"
#include "spawner_fixture.h"

namespace village {
namespace {

class HubTest : public SpawnerField {
  protected:
    void SetUp() override {
        SpawnerField::SetUp();
        sword = &spawner("s");
        archer = &spawner("a", "archer");
        hub = &scene->createObject("spondAll").addComponent<spondAll>();
        hub->Swordsp = sword;
        hub->Archersp = archer;
        engine.runFrames(1);
        fund(10000);
    }
    spond* sword = nullptr;
    spond* archer = nullptr;
    spondAll* hub = nullptr;
};

TEST_F(HubTest, OneQueueForEveryKindInWholeSecondsOfCooldown) {
    EXPECT_EQ(sword->spondAll.get(), hub);
    hub->spond("s");
    hub->spond("a");
    hub->spond("s");
    EXPECT_EQ(hub->queue().size(), 2u) << "the first sword's turn has begun";
    EXPECT_FLOAT_EQ(sword->image->fillAmount, 1);
    // Each unit waits for the one before it, whatever its kind: 3 s, then 6 s, then 9 s.
    const struct {
        float at;
        int swords, archers;
    } timeline[] = {{2.9f, 0, 0}, {3.1f, 1, 0}, {5.9f, 1, 0},
                    {6.1f, 1, 1}, {8.9f, 1, 1}, {9.1f, 2, 1}};
    float now = 0;
    for (const auto& t : timeline) {
        // The table holds times from the start, so only the difference is run, such as 3.1 - 2.9 =
        // 0.2 s. Samples lie 0.1 s on either side of 3, 6 and 9.
        run(t.at - now);
        now = t.at;
        EXPECT_EQ(made(*sword), t.swords) << t.at;
        EXPECT_EQ(made(*archer), t.archers) << t.at;
    }
    EXPECT_FALSE(hub->running());
    EXPECT_FALSE(sword->button->activeSelf()) << "nothing waits any more";
}

TEST_F(HubTest, CancellingTheUnitOnItsCooldownDropsItAndTheQueueMovesOn) {
    hub->spond("s");
    hub->spond("a");
    run(1.5f);
    const float food = ledger->getFood();
    hub->removeWorkers("s");
    EXPECT_FLOAT_EQ(ledger->getFood(), food + 150) << "refunded";
    EXPECT_EQ(sword->numOfWorkers, 0);
    EXPECT_FLOAT_EQ(sword->image->fillAmount, 0);
    // The sword's wait stops at its next one-second check; the archer's 3 s start then.
    run(3.4f);
    // The cancel at 1.5 s is noticed at 2 s, so the archer is due at 5 s: none at 4.9, one at 5.1.
    EXPECT_EQ(made(*archer), 0);
    run(0.2f);
    EXPECT_EQ(made(*archer), 1);
    run(5);
    EXPECT_EQ(made(*sword), 0);
}

TEST_F(HubTest, CancellingOneOfTwoKeepsTheRunningCooldown) {
    hub->spond("s");
    hub->spond("s");
    run(1);
    hub->removeWorkers("s");
    EXPECT_EQ(sword->numOfWorkers, 1);
    EXPECT_TRUE(sword->button->activeSelf());
    EXPECT_TRUE(hub->queue().empty()) << "the queued entry went";
    // This ends 3.1 s after the purchase, so the remaining unit kept the second it had already
    // waited. The 5 s that follow pass the 6 s mark where the cancelled one would have come out.
    run(2.1f);
    EXPECT_EQ(made(*sword), 1);
    run(5);
    EXPECT_EQ(made(*sword), 1);
}

// A retreat takes the attack order from the fighters; after the return the side's orders must
// reach every fighter again, and a unit bought in between must not set off alone.
TEST_F(HubTest, OrdersReachEveryFighterAfterARetreatAndReturn) {
    back& retreat = scene->createObject("back").addComponent<back>();
    retreat.spondenemy = registry;
    retreat.safePlace = place("safePlace", {-28, 0});
    hub->back = &retreat;
    for (const char* k : {"s", "a", "s"}) hub->spond(k);
    run(10);
    ASSERT_EQ(made(*sword) + made(*archer), 3);
    std::vector<fighter*> all;
    for (const spond* s : {sword, archer})
        for (const auto& f : s->fighter) all.push_back(f.get());
    // False is as strict as true here: everyone(false) needs each fighter to be out of both
    // states, not just one of them to have stopped.
    auto everyone = [&](bool attacking) {
        for (const fighter* f : all) {
            if (f->fightAll != attacking || f->isfight != attacking) return false;
        }
        return true;
    };

    hub->fightAll();
    EXPECT_TRUE(everyone(true));
    retreat.backPeople();
    run(2);
    retreat.normalPeople();
    run(2);
    EXPECT_TRUE(everyone(false));
    hub->spond("s");
    run(3.1f);
    ASSERT_EQ(made(*sword), 3);
    // The hub's first fightAll was ended by the retreat, so a unit made later must not inherit it.
    EXPECT_FALSE(sword->fighter.back()->fightAll) << "no attack order is in force";

    all.push_back(sword->fighter.back().get());
    hub->fightAll();
    EXPECT_TRUE(everyone(true)) << "ATTACK sends every fighter again";
    run(1);
    hub->stopFightAll();
    EXPECT_TRUE(everyone(false)) << "DEFEND calls every fighter back";
}

// The event log names the village that gave an order and only orders that changed something.
TEST_F(HubTest, OrdersAreLoggedOnceForTheVillageThatGaveThem) {
    back& retreat = scene->createObject("back").addComponent<back>();
    retreat.spondenemy = registry;
    // The orders need a fighter whose state they can change, since an order that changes nothing
    // is not logged.
    hub->spond("s");
    run(3.1f);
    for (const int side : {0, 1}) {
        // The side comes from two places: the spawners' dualmode for the hub's orders and
        // setLogSide for the retreat's.
        sword->dualmode = archer->dualmode = side == 1;
        retreat.setLogSide(side);
        std::vector<std::string> log;
        GameEvents::setSink([&](std::string_view type, nlohmann::json f) {
            if (type == "order") log.push_back(f.value("order", "") + " " + std::to_string(f.value("side", -1)));
        });
        for (int frame = 0; frame < 3; ++frame) hub->fightAll();
        for (int frame = 0; frame < 3; ++frame) hub->stopFightAll();
        retreat.backPeople();
        retreat.backPeople();
        retreat.normalPeople();
        retreat.normalPeople();
        GameEvents::setSink({});
        const std::string s = std::to_string(side);
        EXPECT_EQ(log, (std::vector<std::string>{"fightAll " + s, "stopFightAll " + s,
                                                 "backPeople " + s, "normalPeople " + s}));
    }
}

// Times count from the start of the replay and must not decrease, as the test runs the difference
// to the step before. Equal times give two actions with no time between them.
struct Step {
    float at;
    bool buy;  // else cancel
    const char* kind;
};
struct PurchaseCase {
    const char* name;
    std::vector<Step> steps;
    const char* made;  // kinds in the order they come out
};
// GoogleTest finds this function by argument type and prints the case's name in messages in place
// of its raw bytes.
void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.name;
}

class PurchaseTest : public HubTest, public ::testing::WithParamInterface<PurchaseCase> {
  protected:
    // The sink outlives the test body, whose local string it writes to, so it is removed here
    // after each case.
    void TearDown() override { GameEvents::setSink({}); }

    // numOfWorkers counts units still waiting, the one on its cooldown included, so a unit moves
    // from one term to the other when made and the sum changes only on a buy or a cancel.
    int population() const {
        return made(*sword) + made(*archer) + sword->numOfWorkers + archer->numOfWorkers;
    }
    // The ledger starts with the village's first units counted.
    void check(const char* when, float funded, int counted) const {
        EXPECT_EQ(ledger->getWorkers() - counted, population()) << when;
        // With 10000 funded, one unit made and one waiting leave 9700. A cancel lowers the
        // population by one and must return the full 150.
        EXPECT_FLOAT_EQ(ledger->getFood(), funded - 150 * static_cast<float>(population())) << when;
        for (const spond* s : {sword, archer}) {
            EXPECT_GE(s->numOfWorkers, 0) << when;
            if (!s->numOfWorkersTxt->text.empty()) {  // written at the first purchase
                EXPECT_EQ(s->numOfWorkersTxt->text, std::to_string(s->numOfWorkers)) << when;
            }
        }
    }
};

// Buying and cancelling in any order, however close together: every paid unit is made once or
// refunded once, units come out in the order bought, and the ledger's population and the waiting
// labels always match the units.
TEST_P(PurchaseTest, EveryPaidUnitIsMadeOnceOrRefundedOnce) {
    std::string out;
    GameEvents::setSink([&](std::string_view type, nlohmann::json f) {
        if (type == "unit") out += f.value("kind", std::string("?"));
    });
    const float funded = ledger->getFood();
    const int counted = ledger->getWorkers();
    float now = 0;
    for (const Step& st : GetParam().steps) {
        run(st.at - now);
        now = st.at;
        if (st.buy)
            hub->spond(st.kind);
        else
            hub->removeWorkers(st.kind);
        check("after a step", funded, counted);
    }
    run(20);
    check("at the end", funded, counted);
    EXPECT_EQ(out, GetParam().made);
    EXPECT_TRUE(hub->queue().empty());
    EXPECT_FALSE(sword->button->activeSelf() || archer->button->activeSelf());
}

// In TheOrderBoughtIsKeptAcrossACancel the first sword is cancelled at 0.2 s, before the next
// one-second check, so its wait is still running when the others are bought. The sword bought at
// 0.4 s must not take over that turn: it comes out after the archer bought at 0.3 s, which gives
// "as".
INSTANTIATE_TEST_SUITE_P(
    BuyAndCancel, PurchaseTest,
    ::testing::Values(
        PurchaseCase{"CancelThenBuyAgainWithinTheSecond",
                     {{0, true, "s"}, {0.2f, false, "s"}, {0.4f, true, "s"}},
                     "s"},
        PurchaseCase{"CancelBuyAndCancelAgain",
                     {{0, true, "s"}, {0.2f, false, "s"}, {0.4f, true, "s"}, {0.6f, false, "s"}},
                     ""},
        PurchaseCase{"TheQueuedLastOneIsCancelled",
                     {{0, true, "a"}, {0, true, "s"}, {0.3f, false, "s"}},
                     "a"},
        PurchaseCase{"ALaterCancelAfterTheFirstFault",
                     {{0, true, "s"},
                      {0.2f, false, "s"},
                      {0.4f, true, "s"},
                      {8, true, "a"},
                      {8, true, "s"},
                      {8.3f, false, "s"}},
                     "sa"},
        PurchaseCase{"TheOrderBoughtIsKeptAcrossACancel",
                     {{0, true, "s"}, {0.2f, false, "s"}, {0.3f, true, "a"}, {0.4f, true, "s"}},
                     "as"},
        PurchaseCase{"TwoCancelsForTwoPurchases",
                     {{0, true, "s"}, {0, true, "s"}, {1.2f, false, "s"}, {1.4f, false, "s"}},
                     ""},
        PurchaseCase{"ACancelWithNothingWaiting",
                     {{0, false, "s"}, {0.1f, true, "a"}, {0.2f, false, "s"}},
                     "a"}),
    [](const ::testing::TestParamInfo<PurchaseCase>& i) { return std::string(i.param.name); });

TEST_F(HubTest, NamesOutsideTheTableAndRefusedPurchasesChangeNothing) {
    for (const char* name : {"x", "S", "ss", ""}) {
        hub->spond(name);
        hub->removeWorkers(name);
    }
    EXPECT_TRUE(hub->queue().empty());
    EXPECT_FALSE(hub->running());
    ledger->removefood(ledger->getFood());
    hub->spond("s");
    EXPECT_FALSE(hub->running());
    EXPECT_EQ(sword->numOfWorkers, 0);
    // Food is at zero here, so the unit can only come from the order that charges nothing.
    hub->spondDualMode("s");
    EXPECT_TRUE(hub->running()) << "a duel order is queued with no charge";
    run(3.1f);
    EXPECT_EQ(made(*sword), 1);
}

}  // namespace
}  // namespace village
