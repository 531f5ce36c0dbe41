// Nodes admit two gatherers, free a dead gatherer's spot within a second, shrink and end.
#include "worker_fixture.h"

namespace village {
namespace {

using ResourceNodeTest = WorkerField;

TEST_F(ResourceNodeTest, TwoGatherersCloseANodeAndOnlyADeathFreesASpot) {
    paddy& field = node<paddy>("paddy", {0, 0});
    GameObject* a = place("a", {0, 0});
    GameObject* b = place("b", {0, 0});
    GameObject* c = place("c", {0, 0});
    engine.runFrames(1);
    field.addWorkers(*a);
    EXPECT_TRUE(field.avaliable);
    field.addWorkers(*b);
    EXPECT_FALSE(field.avaliable);
    EXPECT_EQ(field.activeWorkers, 2);
    EXPECT_EQ(field.obje.get(), a);
    EXPECT_EQ(field.obje1.get(), b);

    play(3);  // both alive: nothing changes
    EXPECT_EQ(field.activeWorkers, 2);
    // A gatherer counts as dead once its object is inactive; the node finds this out by itself,
    // without being told.
    b->setActive(false);  // dead
    // One second plus one frame, so that a check made once a second has surely run.
    play(1.02f);
    EXPECT_EQ(field.activeWorkers, 1);
    EXPECT_TRUE(field.avaliable);
    // Marks the second spot's death as already counted, which keeps later checks from lowering
    // activeWorkers again.
    EXPECT_TRUE(field.removeObj1);
    play(3);
    EXPECT_EQ(field.activeWorkers, 1);  // counted once

    // The first spot is still held by a, so c goes into the second one. Clearing removeObj1 is
    // what lets the new death be noticed.
    field.addWorkers(*c);  // takes the dead one's spot, and its death counts again
    EXPECT_EQ(field.obje1.get(), c);
    EXPECT_FALSE(field.removeObj1);
    c->setActive(false);
    play(1.02f);
    EXPECT_EQ(field.activeWorkers, 1);
}

TEST_F(ResourceNodeTest, PresetWorkersCloseANodeAtStart) {
    struct Case {
        int preset;
        bool paddyOpen, rockOpen;
    };
    for (const Case c : {Case{1, true, true}, Case{2, false, false}}) {
        paddy& p = node<paddy>("paddy", {0, 0});
        rock& r = node<rock>("rock", {3, 0});
        // Must be set before the first frame, because the node decides at its start whether it is
        // open.
        p.activeWorkers = r.activeWorkers = c.preset;
        engine.runFrames(1);
        EXPECT_EQ(p.avaliable, c.paddyOpen);
        EXPECT_EQ(r.avaliable, c.rockOpen);
    }
}

TEST_F(ResourceNodeTest, StrokesShrinkPaddiesAndRocksAndTheLastOneRemovesTheNode) {
    paddy& p = node<paddy>("paddy", {0, 0});
    rock& r = node<rock>("rock", {3, 0});
    tree& t = node<tree>("tree", {6, 0});
    engine.runFrames(1);
    EXPECT_EQ(p.amount, 50000);
    EXPECT_EQ(p.paddys.get(), &p.gameObject());

    struct Case {
        float left, paddyScale, rockScale;
    };
    // Each stroke takes 50 first, so the scale follows what remains. A rock's scale is the
    // remainder / 92.59, held between 54 and 108: 19950 gives 108, 462.95 would give 5 but stays
    // at 54, and 7407.2 gives 80.
    const Case cases[] = {{20000, 1, 108}, {462.95f + 50, 0.5f, 54}, {92.59f * 80 + 50, 1, 80}};
    for (const Case& c : cases) {
        p.amount = r.amount = c.left;
        p.removeTree(50);
        r.removeRock(50);
        EXPECT_NEAR(p.transform().localScale().x, c.paddyScale, 1e-4) << c.left;
        EXPECT_NEAR(r.transform().localScale().y, c.rockScale, 1e-3) << c.left;
    }
    // Trees lose amount like the others but keep their size.
    t.removeTree(50);
    EXPECT_EQ(t.amount, 49950);
    EXPECT_EQ(t.transform().localScale(), (Vec2{1, 1}));

    p.amount = 30;
    // A stroke larger than the remainder removes the node instead of taking the amount below zero.
    p.removeTree(50);
    EXPECT_EQ(p.amount, 30);  // not reduced first
    // The node is gone only after a frame has run, so p may still be read above but not from here
    // on.
    engine.runFrames(1);
    EXPECT_EQ(scene->findFirst<paddy>(), nullptr);
}

}  // namespace
}  // namespace village
