/*
 * Tests a spawner on its own, with no hub, by calling its purchase, cancel and production steps
 * directly. spondworkers pays and adds a waiting unit, remove takes one back with a refund, and
 * Spondminer turns a waiting one into a unit on the field. As no queue calls Spondminer, a test
 * decides when a unit comes out, and may set numOfWorkers without paying.
 */
#include "combat/spond.h"

#include "platform/animation/animator.h"
#include "platform/settings/settings.h"
#include "spawner_fixture.h"
#include "workers/farming.h"

namespace village {
namespace {

TEST(SpondFormationTest, TwoHundredFortyMirroredSlots) {
    const std::vector<Vec2> slots = spond::formation();
    ASSERT_EQ(slots.size(), 240u);
    // Slots come in mirrored pairs: 0 and 1 differ in the sign of x, 2 and 3 repeat them at the
    // opposite y, and slot 4 moves on to the next row.
    const Vec2 first[] = {
        {1.5f, -0.3f}, {-1.5f, -0.3f}, {1.5f, 0.3f}, {-1.5f, 0.3f}, {1.5f, -0.2f}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(slots[i].x, first[i].x, 1e-5) << i;
        EXPECT_NEAR(slots[i].y, first[i].y, 1e-5) << i;
    }
    EXPECT_NEAR(slots.back().x, -0.1f, 1e-5);
    EXPECT_NEAR(slots.back().y, 0, 1e-5);
}

class SpondTest : public SpawnerField {};

TEST_F(SpondTest, APurchaseNeedsThePriceAndRoomInThePopulation) {
    spond& s = spawner("s");
    engine.runFrames(1);
    fund(150);
    EXPECT_FALSE(s.spondworkers()) << "150 stone is short of 200";
    ledger->addRock(50);
    EXPECT_TRUE(s.spondworkers()) << "exactly the price is enough";
    // 150 was funded and one price paid, so zero also shows that the refused attempt took nothing.
    EXPECT_EQ(ledger->getFood(), 0);
    EXPECT_EQ(ledger->getRock(), 0);
    EXPECT_EQ(ledger->getWorkers(), 4);
    EXPECT_EQ(s.numOfWorkersTxt->text, "1");
    EXPECT_TRUE(s.button->activeSelf());

    ledger->addWokers(45);  // 49 people
    fund(1000);
    EXPECT_TRUE(s.spondworkers());
    EXPECT_EQ(ledger->getWorkers(), 50);
    const float food = ledger->getFood();
    EXPECT_FALSE(s.spondworkers()) << "50 people is the cap whatever the stock";
    EXPECT_EQ(ledger->getFood(), food);
}

TEST_F(SpondTest, ACancelRefundsOneWaitingUnit) {
    spond& s = spawner("s");
    engine.runFrames(1);
    fund(1000);
    s.spondworkers();
    s.spondworkers();
    // Two purchases left 700 food; this cancel brings it to 850 and the next to 1000. Only the
    // cancel that leaves nobody waiting sets removeLast.
    s.remove();
    EXPECT_EQ(s.numOfWorkers, 1);
    EXPECT_FALSE(s.removeLast);
    EXPECT_TRUE(s.button->activeSelf());
    s.remove();
    EXPECT_EQ(s.numOfWorkers, 0);
    EXPECT_TRUE(s.removeLast && s.removeObj);
    EXPECT_FALSE(s.button->activeSelf());
    EXPECT_FLOAT_EQ(ledger->getFood(), 1000);
    EXPECT_EQ(ledger->getWorkers(), 3);
    s.remove();
    EXPECT_FLOAT_EQ(ledger->getFood(), 1000) << "nothing waits: nothing refunded";
    s.Spondminer();
    EXPECT_TRUE(s.people.empty()) << "a cancelled last unit is never made";
}

TEST_F(SpondTest, SkinsAndDuelLevelsSetTheTemplate) {
    struct Case {
        const char* kind;
        int skin;      // -1: a duel spawner at duel level 4
        float damage;  // of the template's fighter (0 for gatherers)
        float health;
        int price;   // food, from 150 (fighters) or 125 (gatherers)
        float wait;  // from 3
    };
    // Skin 3 scales a sword by 1.75: damage 20 to 35, health 100 to 175, price 150 / 1.75 = 85.7
    // cut to 85, and the wait divided likewise. For farmers skin 2 gives 125 / 1.5 = 83.3, cut to
    // 83. Duel level 4 adds 20 to health and to a fighter's damage and leaves price and wait
    // alone.
    const Case cases[] = {
        {"s", 0, 20, 100, 150, 3},
        {"s", 4, 20, 100, 150, 3},
        {"s", 1, 20, 120, 124, 3},  // 150 / 1.2 in single precision is a hair under 125    {"s", 2,
                                    // 30, 150, 100, 3},
        {"s", 3, 35, 175, 85, 3 / 1.75f},
        {"sp", 0, 40, 200, 150, 3},
        {"f", 2, 0, 150, 83, 2},
        {"s", -1, 40, 120, 150, 3},
        {"sp", -1, 60, 220, 150, 3},
        {"f", -1, 0, 120, 125, 3},
    };
    for (const Case& c : cases) {
        // Written before the spawner's first frame, after which the template and price are read.
        // All three keys get the same number, so a row need not say which key its kind reads.
        engine.settings().setInt("swordskin", c.skin);
        engine.settings().setInt("spearskin", c.skin);
        engine.settings().setInt("farmerskin", c.skin);
        engine.settings().setInt("duallevel", 4);
        spond* s = nullptr;
        if (std::string(c.kind) == "f") {
            movement& m = figure("farmer", "Player", {-10, 0}, "farmer");
            m.gameObject().addComponent<farming>().movement = &m;
            m.gameObject().setActive(false);
            s = &scene->createObject("spond f").addComponent<spond>();
            s->workers = &m.gameObject();
            s->isFarmer = true;
            s->startSpond = false;
            s->food = 125;
        } else {
            s = &spawner(c.kind, c.kind == std::string("sp") ? "spear" : "sword");
        }
        s->dualmode = c.skin < 0;
        engine.runFrames(1);
        GameObject& t = *s->workers;
        SCOPED_TRACE(std::string(c.kind) + " skin " + std::to_string(c.skin));
        if (auto* f = t.getComponent<fighter>()) {
            EXPECT_FLOAT_EQ(f->damage, c.damage);
        }
        EXPECT_FLOAT_EQ(hp(t).healthAmount, c.health);
        EXPECT_EQ(s->food, c.price);
        EXPECT_FLOAT_EQ(s->wait, c.wait);
        EXPECT_FLOAT_EQ(s->staticwait, c.wait);
        if (auto* g = t.getComponent<farming>(); g && c.skin < 0) {
            // 0.083 * 4 + 0.25 = 0.582, with 4 the duel level set above.
            EXPECT_FLOAT_EQ(g->rate, 0.083f * 4 + 0.25f);
            EXPECT_FLOAT_EQ(g->maxAmount, 300);
        }
    }
}

TEST_F(SpondTest, FightersTakeFormationSlotsInTurnAndWrapAround) {
    spond& s = spawner("s");
    // Two slots before the end, so three units cross the wrap: (238 + 2) % 240 = 0.
    s.index = 238;
    engine.runFrames(1);
    s.numOfWorkers = 3;
    for (int i = 0; i < 3; ++i) s.Spondminer();
    ASSERT_EQ(s.fighter.size(), 3u);
    const std::vector<Vec2> slots = spond::formation();
    for (int i = 0; i < 3; ++i) {
        // Slots 238, 239, then the first again.
        const Vec2 want = slots[static_cast<std::size_t>((238 + i) % 240)];
        EXPECT_FLOAT_EQ(s.fighter[static_cast<std::size_t>(i)]->adjX, want.x) << i;
        EXPECT_FLOAT_EQ(s.fighter[static_cast<std::size_t>(i)]->adjY, want.y) << i;
    }
    EXPECT_EQ(registry->people.size(), 3u) << "every unit is registered as a target";
}

TEST_F(SpondTest, ASpeedBoostLastsTwentySecondsOfTheRealClock) {
    spond& s = spawner("s");
    // At this scale 20 real seconds are 30 of game time, so a boost counted in game time would end
    // after about 13.3 real seconds and fail the check at 19.9.
    engine.time().setTimeScale(1.5f);
    engine.runFrames(1);
    s.numOfWorkers = 2;
    s.Spondminer();
    fighter& before = *s.fighter[0];
    const float rate = before.fightRate;
    const float step = before.movement->step;
    s.speedUp();
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(before.fightRate, rate / 2);
    EXPECT_FLOAT_EQ(before.movement->step, step * 2);
    s.Spondminer();  // made during the boost: boosted too
    fighter& during = *s.fighter[1];
    EXPECT_FLOAT_EQ(during.fightRate, rate / 2);
    EXPECT_TRUE(during.getComponent<Animator>()->GetBool("speed"));
    engine.runRealSeconds(19.9f);
    EXPECT_FLOAT_EQ(during.fightRate, rate / 2);
    engine.runRealSeconds(0.2f);
    // The unit made during the boost must also come back to the unboosted values, not stay at the
    // halved rate and doubled step it was given.
    for (fighter* f : {&before, &during}) {
        EXPECT_FLOAT_EQ(f->fightRate, rate);
        EXPECT_FLOAT_EQ(f->movement->step, step);
    }
}

}  // namespace
}  // namespace village
