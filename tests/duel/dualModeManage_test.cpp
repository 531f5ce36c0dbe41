/*
 * Drives the computer player of a duel one frame at a time and checks its decisions through public
 * fields. build() stores the duel level, then creates and links the scene; a test sets workers,
 * stock and population by hand, and the next frame makes the manager act on them. Results are read
 * from the manager's counters, the sword spawner's fight flag, the retreat controller and the two
 * registries. A call to build() replaces the scene and refills the fixture's pointers, so values
 * must be set after it.
 */
#include "duel/dualModeManage.h"

#include <gtest/gtest.h>

#include "combat/back.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

using Kind = dualModeManage::spondchr;

// The computer's side of a duel without its figures: a hub over seven spawners, a retreat
// controller, both registries, a home and the manager's area around x = 10.
class DuelManagerTest : public ::testing::Test {
  protected:
    void build(int duelLevel = 1) {
        keys::set(engine.settings(), keys::duallevel, duelLevel);
        Scene& s = engine.newScene(3, "duel");
        engine.time().setTimeScale(1.5f);
        s.createObject("colletion").addComponent<colletion>();
        hub = &s.createObject("spondAll enemy").addComponent<spondAll>();
        // Addresses of the hub's own references, so that the loop can fill all seven; the flags
        // below then give each spawner its kind.
        Ref<spond>* kinds[] = {&hub->Farmersp, &hub->Treeesp, &hub->Minesp, &hub->Swordsp,
                               &hub->Archersp, &hub->Spearsp, &hub->Catsp};
        for (Ref<spond>* k : kinds) {
            auto& sp = s.createObject("spond").addComponent<spond>();
            sp.dualmode = true;
            sp.startSpond = false;
            *k = &sp;
        }
        hub->Farmersp->isFarmer = true;
        hub->Treeesp->isTreecut = true;
        hub->Minesp->isMiner = true;
        hub->Swordsp->isSword = true;
        hub->Archersp->isArcher = true;
        hub->Spearsp->isSprea = true;
        hub->Catsp->isCat = true;
        mine = &s.createObject("player registry").addComponent<spondenemy>();
        mine->dualmood = true;
        theirs = &s.createObject("computer registry").addComponent<spondenemy>();
        theirs->dualmood = true;
        retreat = &s.createObject("back enemy").addComponent<back>();
        retreat->spondenemy = theirs;
        hub->back = retreat;
        home = &s.createObject("computer home");
        GameObject& ground = s.createObject("dualModeManage");
        // The area is 8 wide around x = 10. The unit at x = -10 begins outside it, and moving it
        // to (10, 0) puts it in the centre.
        ground.transform().setPosition({10, 0});
        auto& area = ground.addComponent<BoxCollider2D>();
        area.isTrigger = true;
        area.size = {8, 8};
        m = &ground.addComponent<dualModeManage>();
        m->spondAllenemy = hub;
        m->back = retreat;
        m->playerenemy = mine;
        m->enemyenemy = theirs;
        m->home = home;
        intruder = &s.createObject("player unit");
        intruder->tag = "Player";
        intruder->transform().setPosition({-10, 0});
        intruder->addComponent<BoxCollider2D>().size = {0.5f, 0.5f};
        s.finishBuilding();
    }

    // Workers all ordered, nothing in stock: the manager only decides.
    void settled(int farmers = 0) {
        m->miners = 2;
        m->trees = 2;
        m->farmer = farmers;
    }
    bool attacking() const { return hub->Swordsp->startFight; }
    void frame() { engine.frame(20'000); }

    Engine engine;
    spondAll* hub = nullptr;
    spondenemy *mine = nullptr, *theirs = nullptr;
    back* retreat = nullptr;
    GameObject* home = nullptr;
    GameObject* intruder = nullptr;
    dualModeManage* m = nullptr;
};

TEST_F(DuelManagerTest, WorkerOrdersGoMinersThenWoodcuttersThenFarmersWithTheFirstMinerFree) {
    // A paid worker costs 125 food, 100 wood and 100 rock, and the stock must exceed the price:
    // 125 food or 100 wood orders nothing, while 126, 101 and 101 buy one and leave 1 of each.
    struct Case {
        int miners, trees, farmers;
        float food, wood, rock;
        int ordered;  // 0 none, 1 miner, 2 woodcutter, 3 farmer
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 1},       {1, 0, 0, 125, 150, 150, 0}, {1, 0, 0, 126, 101, 101, 1},
        {1, 0, 0, 126, 100, 101, 0}, {2, 0, 0, 126, 101, 101, 2}, {2, 1, 0, 126, 101, 101, 2},
        {2, 2, 0, 126, 101, 101, 3}, {2, 2, 1, 126, 101, 101, 3}, {2, 2, 2, 126, 101, 101, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.miners << c.trees << c.farmers << " " << c.food);
        build();
        m->chr = static_cast<Kind>(7);  // orders no fighter
        m->miners = c.miners, m->trees = c.trees, m->farmer = c.farmers;
        m->food = c.food, m->wood = c.wood, m->rock = c.rock;
        frame();
        EXPECT_EQ(m->miners, c.miners + (c.ordered == 1));
        EXPECT_EQ(m->trees, c.trees + (c.ordered == 2));
        EXPECT_EQ(m->farmer, c.farmers + (c.ordered == 3));
        EXPECT_EQ(m->popular, c.ordered ? 1 : 0);
        // The miner ordered when there were none is free; the second miner and the other workers
        // are paid for.
        const bool paid = c.ordered > 1 || (c.ordered == 1 && c.miners == 1);
        EXPECT_FLOAT_EQ(m->food, c.food - (paid ? 125 : 0));
        EXPECT_FLOAT_EQ(m->wood, c.wood - (paid ? 100 : 0));
        EXPECT_FLOAT_EQ(m->rock, c.rock - (paid ? 100 : 0));
    }
}

TEST_F(DuelManagerTest, TheFighterCycleGrowsWithTheDuelLevelAndNeverSkipsAKind) {
    const auto cycle = [&](int level) {
        build(level);
        engine.frame(20'000);  // the manager reads the duel level when it starts
        settled(2);
        m->food = m->wood = m->rock = 1e7f;
        std::string kinds;
        for (int i = 0; i < 11; ++i) {
            // The letter is noted before the frame, so it is the kind about to be ordered. Enum
            // values index the string: sword 0, archer 1, spear 2, cat 3.
            kinds += "SAPC"[static_cast<int>(m->chr)];
            frame();
        }
        return kinds;
    };
    // A round is four swords and three archers; level 6 adds two spears and level 11 a cat as
    // well. At level 11 that makes 4 + 3 + 2 + 1 = 10 orders, so the eleventh letter is a sword
    // again.
    EXPECT_EQ(cycle(5), "SSSSAAASSSS");
    EXPECT_EQ(cycle(6), "SSSSAAAPPSS");
    EXPECT_EQ(cycle(11), "SSSSAAAPPCS");

    build();
    m->chr = Kind::archer;
    settled(2);
    // Too little food for an archer holds the order back: turn and stock stay as they are until
    // the price can be paid.
    m->food = 180, m->rock = 300, m->wood = 300;  // a sword would do, an archer does not
    frame();
    EXPECT_EQ(m->popular, 0);
    EXPECT_EQ(m->chr, Kind::archer);
    EXPECT_FLOAT_EQ(m->food, 180);
}

TEST_F(DuelManagerTest, NextFollowsTheKindCycle) {
    build(11);
    frame();
    const Kind order[] = {Kind::sword, Kind::archer, Kind::spear, Kind::cat, Kind::sword};
    for (int i = 0; i < 4; ++i) {
        m->chr = order[i];
        m->next();
        EXPECT_EQ(m->chr, order[i + 1]);
    }
    // 9 is not a kind; next() falls back to the sword so that the cycle can go on.
    m->chr = static_cast<Kind>(9);
    m->next();
    EXPECT_EQ(m->chr, Kind::sword);
}

TEST_F(DuelManagerTest, TheComputerAttacksAtPopulationStepsOf15AndStandsDownWhenWeak) {
    build();
    settled();
    m->popular = 14;
    frame();
    EXPECT_FALSE(attacking());
    m->popular = 15;
    frame();
    EXPECT_TRUE(attacking());
    m->popular = 16;
    frame();
    EXPECT_TRUE(attacking());  // the order stays until withdrawn
    m->farmer = 2;
    m->popular = 5;
    frame();
    EXPECT_FALSE(attacking());
    // 0 is a multiple of 15 as well, so both rules apply in this frame and their order decides the
    // result.
    m->popular = 0;  // the stand-down comes first, the attack at 0 prevails
    frame();
    EXPECT_TRUE(attacking());
}

TEST_F(DuelManagerTest, PlayerUnitsOnTheComputersGroundMakeAWeakComputerRetreatWithABonus) {
    build();
    settled(2);
    m->popular = 4;
    frame();
    EXPECT_FALSE(attacking());

    intruder->transform().setPosition({10, 0});
    frame();
    EXPECT_EQ(m->count, 1);
    EXPECT_TRUE(m->isback);
    EXPECT_TRUE(retreat->isBack);
    // The bonus is 1000 of each, paid on entry; with two farmers no worker order takes from it.
    EXPECT_FLOAT_EQ(m->food, 1000);
    EXPECT_FLOAT_EQ(m->wood, 1000);
    EXPECT_FLOAT_EQ(m->rock, 1000);
    EXPECT_FALSE(attacking());

    intruder->transform().setPosition({-10, 0});
    frame();
    EXPECT_EQ(m->count, 0);
    EXPECT_FALSE(m->isback);
    EXPECT_FALSE(retreat->isBack);

    // Emptied so that the second bonus reads 1000 and not 2000.
    m->food = m->wood = m->rock = 0;
    m->popular = 4;
    intruder->transform().setPosition({10, 0});
    frame();
    EXPECT_FLOAT_EQ(m->food, 1000);  // a second entry, a second bonus

    // Hiding the unit must count as leaving; a count stuck at 1 would keep the computer in
    // retreat.
    intruder->setActive(false);  // dies there: its contact ends
    frame();
    EXPECT_EQ(m->count, 0);
    EXPECT_FALSE(m->isback);
}

TEST_F(DuelManagerTest, OnceTheHomeFallsTheComputerAttacksForGoodAndNoLongerRetreats) {
    build();
    settled();
    m->popular = 4;
    intruder->transform().setPosition({10, 0});
    frame();
    ASSERT_TRUE(m->isback);

    home->setActive(false);  // a fallen home is hidden
    frame();
    EXPECT_TRUE(m->set);
    EXPECT_FALSE(m->isback);
    EXPECT_FALSE(retreat->isBack);
    EXPECT_TRUE(attacking());
    // The intruder is still on the ground, so stock staying at 0 shows that the fallen home has
    // switched the bonus off.
    m->food = m->wood = m->rock = 0;
    frame();
    EXPECT_FALSE(m->isback);
    EXPECT_FLOAT_EQ(m->food, 0);  // no new retreat, no bonus
}

TEST_F(DuelManagerTest, EachRegistryHuntsTheOtherVillagesPeople) {
    build();
    settled();
    GameObject& a = engine.scene().createObject("player farmer");
    GameObject& b = engine.scene().createObject("computer farmer");
    // A person listed on one side turns up in the other side's enemysList after a frame: a is
    // hunted by theirs, b by mine.
    mine->people.emplace_back(&a);
    theirs->people.emplace_back(&b);
    frame();
    ASSERT_EQ(mine->enemysList.size(), 1u);
    EXPECT_EQ(mine->enemysList[0].get(), &b);
    ASSERT_EQ(theirs->enemysList.size(), 1u);
    EXPECT_EQ(theirs->enemysList[0].get(), &a);
}

}  // namespace
}  // namespace village
