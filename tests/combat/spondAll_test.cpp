#include "combat/spondAll.h"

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
    run(2.1f);
    EXPECT_EQ(made(*sword), 1);
    run(5);
    EXPECT_EQ(made(*sword), 1);
}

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
    hub->spondDualMode("s");
    EXPECT_TRUE(hub->running()) << "a duel order is queued with no charge";
    run(3.1f);
    EXPECT_EQ(made(*sword), 1);
}

}  // namespace
}  // namespace village
