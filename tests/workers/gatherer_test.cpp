// The work cycle through real animation events (the game's work clips call work and checkAmount)
// and real trigger contacts while steered.
#include "control/controler.h"
#include "control/playerControler.h"
#include "duel/dualModeManage.h"
#include "platform/physics/physics_world.h"
#include "worker_fixture.h"

namespace village {
namespace {

using GathererTest = WorkerField;

// Follows one full round. Each stroke moves 50 from the field to the bag, so four fill its 200;
// the ledger stays at 0 until the farmer has walked home.
TEST_F(GathererTest, AFarmerWorksFourStrokesCarriesTheBagHomeAndGoesBack) {
    paddy& field = node<paddy>("paddy", {0, 0});
    farming& f = farmer({-8, 0}, {&field});
    engine.runFrames(1);
    EXPECT_EQ(f.paddy.get(), &field.gameObject());
    EXPECT_EQ(f.adj, (Vec2{1.5f, 1}));
    ASSERT_TRUE(playUntil([&] { return !f.movement->ismove; }, 12));
    expectNear(f.transform().position(), {1.5f, 1});

    std::vector<float> bag;
    ASSERT_TRUE(playUntil(
        [&] {
            // Notes the amount only when it has changed, so the list holds one entry per stroke
            // however many frames lie between them.
            if (bag.empty() || bag.back() != f.amount) bag.push_back(f.amount);
            return f.state == "home";
        },
        8));
    EXPECT_EQ(bag, (std::vector<float>{0, 50, 100, 150, 200}));
    EXPECT_EQ(field.amount, 50000 - 200);
    EXPECT_FALSE(f.animator->GetBool("work"));
    EXPECT_EQ(ledger->food, 0);

    ASSERT_TRUE(playUntil([&] { return ledger->food > 0; }, 12));
    EXPECT_EQ(ledger->food, 200);
    EXPECT_EQ(f.amount, 0);
    EXPECT_EQ(f.state, "work");
    play(0.1f);
    EXPECT_TRUE(f.movement->ismove);  // back to the field
}

TEST_F(GathererTest, WorkSpotsFollowTheOrderOfArrivalAndTheVillageSide) {
    paddy& field = node<paddy>("paddy", {0, 0});
    paddy& other = node<paddy>("paddy", {0, -3});
    farming& first = farmer({-8, 0}, {&field});
    farming& second = farmer({-8, 0}, {&field});
    farming& mirrored = farmer({-8, 0}, {&other});
    mirrored.multiPlayer = true;
    auto& cutter = gatherer<treeCutter>("woodcutter", {-8, 0}, "woodcutter");
    cutter.adjX = 1.2f;
    cutter.adjY = 0.3f;
    cutter.trees = {&node<tree>("tree", {4, 0}), &node<tree>("tree", {4, -2})};
    auto& cutter2 = gatherer<treeCutter>("woodcutter", {-8, 0}, "woodcutter");
    cutter2.adjX = 1.2f;
    cutter2.adjY = 0.3f;
    cutter2.muiltyPlayer = true;
    cutter2.trees = cutter.trees;
    auto& miner = gatherer<rockmine>("miner", {-8, 0}, "miner");
    miner.rocks = {&node<rock>("rock", {8, 0})};
    engine.runFrames(1);
    EXPECT_EQ(first.adj, (Vec2{1.5f, 1}));
    EXPECT_EQ(second.adj, (Vec2{-1.5f, 1}));
    EXPECT_EQ(mirrored.adj, (Vec2{-1.5f, 1}));
    EXPECT_EQ(cutter.adj, (Vec2{1.2f, 0.3f}));
    EXPECT_EQ(cutter2.adj, (Vec2{1.2f, 0.3f}));  // second on the tree, mirrored
    EXPECT_EQ(miner.adj, (Vec2{2, 0}));
    // Two farmers are the limit for a field, so the second arrival closed it.
    EXPECT_FALSE(field.avaliable);
}

// Two farmers fill the only field, so the third has no target and stays where it is. It finds the
// freed place by itself within 1.1 s, without being told of the death.
TEST_F(GathererTest, WithEveryFieldClosedAFarmerWaitsUntilADeathFreesASpot) {
    paddy& field = node<paddy>("paddy", {0, 0});
    farming& a = farmer({-2, 0}, {&field});
    farmer({-2, 0}, {&field});
    farming& late = farmer({-8, 0}, {&field});
    play(2);
    EXPECT_FALSE(late.paddy);
    EXPECT_EQ(late.transform().position(), (Vec2{-8, 0}));

    a.gameObject().setActive(false);  // died
    ASSERT_TRUE(playUntil([&] { return bool(late.paddy); }, 1.1f));
    // The side comes from the number of workers, not from which place was left: a stood at +1.5,
    // yet the newcomer is again the second and gets -1.5.
    EXPECT_EQ(late.adj, (Vec2{-1.5f, 1}));  // the node counts two again
    play(0.1f);
    EXPECT_TRUE(late.movement->ismove);
}

TEST_F(GathererTest, ANodeUsedUpMidBagSendsTheFarmerToTheNextOpenNode) {
    paddy& nearly = node<paddy>("paddy", {0, 0});
    paddy& next = node<paddy>("paddy", {0, -3});
    farming& f = farmer({1.5f, 1}, {&nearly, &next});  // already at its spot
    // A Ref turns empty once its target is destroyed, so it can be tested at the end, when the
    // plain reference nearly must no longer be used.
    const Ref<paddy> usedUp = &nearly;
    engine.runFrames(1);
    // With 50 a stroke, the first leaves 10 and the second uses the node up. The bag still gains
    // the full 50 each time, hence 100 below.
    nearly.amount = 60;
    ASSERT_TRUE(playUntil([&] { return f.paddy.get() == &next.gameObject(); }, 5));
    EXPECT_EQ(f.amount, 100);  // the stroke that used it up still filled the bag
    EXPECT_EQ(next.activeWorkers, 1);
    EXPECT_FALSE(usedUp);
}

TEST_F(GathererTest, TheLastStrokesOvershootIsCutToTheBagSize) {
    paddy& field = node<paddy>("paddy", {0, 0});
    farming& f = farmer({1.5f, 1}, {&field});
    // A stroke is now 0.333 × 200 = 66.6. Three give 199.8, just short of a full bag, so a fourth
    // is made; the bag is cut from 266.4 to 200 while the field loses the whole 266.4.
    f.rate = 0.333f;
    ASSERT_TRUE(playUntil([&] { return f.state == "home"; }, 8));
    EXPECT_EQ(f.amount, 200);
    EXPECT_NEAR(field.amount, 50000 - 4 * 66.6f, 1e-2);
    ASSERT_TRUE(playUntil([&] { return ledger->food > 0; }, 12));
    EXPECT_EQ(ledger->food, 200);
}

TEST_F(GathererTest, ASafeGathererHoldsStillWhereverItIs) {
    paddy& field = node<paddy>("paddy", {0, 0});
    farming& f = farmer({1.5f, 1}, {&field});
    ASSERT_TRUE(playUntil([&] { return f.state == "home"; }, 8));
    play(1);
    f.isSafe = true;
    // A few frames for the flag to take effect before the position is noted; the farmer was still
    // walking home.
    play(0.04f);
    const Vec2 held = f.transform().position();
    play(3);
    EXPECT_EQ(f.transform().position(), held);
    EXPECT_EQ(ledger->food, 0);
    EXPECT_EQ(field.activeWorkers, 1);  // it keeps its spot
}

class SteeredGathererTest : public WorkerField {
  protected:
    // Takes the farmer as direct control does: the joystick at rest stops its walk each frame.
    void steer(farming& f) {
        f.isControl = true;
        f.movement->moveVec({}, {});
        engine.runFrames(1);
    }
    // Starts the work clip through the animator, as a press would. The first stroke and its bag
    // check come about 0.65 s in and a second stroke would come at 1.8 s, so 1.3 s holds exactly
    // one.
    void pressWork(farming& f) {
        f.movement->moveVec({}, {});
        f.animator->SetBool("work", true);
        play(1.3f);  // one round of the work clip
    }
};

TEST_F(SteeredGathererTest, GathersOnlyAtAFieldItTouchesAndPaysInAtAHome) {
    paddy& field = node<paddy>("paddy", {0, 0});
    // This field is not in the farmer's list: under control the contact decides where it works,
    // not the assignment.
    paddy& touched = node<paddy>("paddy", {4, 0});
    farming& f = farmer({-4, 0}, {&field});
    engine.runFrames(1);
    steer(f);
    EXPECT_EQ(f.state, "home");
    EXPECT_TRUE(f.controlset);
    EXPECT_FALSE(f.movement->ismove);

    pressWork(f);
    EXPECT_EQ(f.amount, 0);  // touching nothing
    EXPECT_FALSE(f.animator->GetBool("work"));

    // Moving the farmer onto the field makes a real trigger contact, which is reported during the
    // next frame.
    f.transform().setPosition({4, 0.2f});
    engine.runFrames(1);
    EXPECT_TRUE(f.trgTree);
    EXPECT_EQ(f.tTree.get(), &touched.gameObject());
    pressWork(f);
    EXPECT_EQ(f.amount, 50);
    EXPECT_EQ(f.paddy.get(), &touched.gameObject());
    EXPECT_EQ(touched.activeWorkers, 0);  // worked without registering
    pressWork(f);
    EXPECT_EQ(f.amount, 100);  // one stroke each press

    f.transform().setPosition({-2, 0});
    engine.runFrames(1);
    EXPECT_FALSE(f.trgTree);
    EXPECT_FALSE(f.tTree);

    // A part load will do: under control, touching the home pays in whatever is carried, here 120
    // of a possible 200.
    f.amount = 120;
    f.transform().setPosition(home->transform().position());
    engine.runFrames(1);
    EXPECT_EQ(ledger->food, 120);
    EXPECT_EQ(f.amount, 0);
}

// The same contact with the home as before, but with the duel flags and stock set the load goes to
// the duel's food and the village ledger stays at 0.
TEST_F(SteeredGathererTest, ARightHandGathererPaysOnlyIntoTheDuelStock) {
    auto& duel = scene->createObject("duel").addComponent<dualModeManage>();
    duel.setEnabled(false);  // only its stock is used here
    farming& f = farmer({-4, 0}, {});
    f.multiPlayer = true;
    f.dualmood = true;
    f.dualModeManage = &duel;
    engine.runFrames(1);
    steer(f);
    f.amount = 120;
    f.transform().setPosition(home->transform().position());
    engine.runFrames(1);
    EXPECT_EQ(ledger->food, 0);
    EXPECT_EQ(duel.food, 120);
    EXPECT_EQ(f.amount, 0);
}

TEST_F(SteeredGathererTest, LetGoItWalksBackAndPaysInItsLoadBeforeWorking) {
    paddy& field = node<paddy>("paddy", {0, 0});
    farming& f = farmer({1.5f, 1}, {&field});
    engine.runFrames(1);
    steer(f);
    f.amount = 80;
    f.transform().setPosition({-3, -1});
    engine.runFrames(1);
    f.disableControl();
    EXPECT_FALSE(f.isControl);
    // The wait ends at the moment of payment, and the farmer is then at its work spot: the 80 are
    // paid in on arrival there, before the work state begins.
    ASSERT_TRUE(playUntil([&] { return ledger->food > 0; }, 8));
    EXPECT_EQ(ledger->food, 80);
    expectNear(f.transform().position(), {1.5f, 1}, 0.01f);  // arrived
    play(0.1f);
    EXPECT_EQ(f.state, "work");
    EXPECT_TRUE(f.animator->GetBool("work"));
}

TEST_F(SteeredGathererTest, ATapHandsAFreeGathererToTheSelectorAndLettingGoGivesItBack) {
    auto& selector = scene->createObject("selector").addComponent<playerControler>();
    paddy& field = node<paddy>("paddy", {0, 0});
    farming& a = farmer({-4, 0}, {&field});
    farming& b = farmer({-4, -2}, {&field});
    // Each farmer needs its own steering component, linked in both directions, before a tap can
    // hand it over.
    for (farming* f : {&a, &b}) {
        auto& steering = f->gameObject().addComponent<controler>();
        steering.movement = f->movement;
        f->controler = &steering;
    }
    engine.runFrames(1);
    PhysicsWorld::of(engine).tap(a.transform().position());
    engine.runFrames(1);
    EXPECT_TRUE(a.isControl);
    EXPECT_TRUE(a.controler->iscontrol);
    EXPECT_EQ(selector.held(), &a.gameObject());
    EXPECT_EQ(a.state, "home");

    PhysicsWorld::of(engine).tap(b.transform().position());  // the selector is busy
    engine.runFrames(1);
    EXPECT_FALSE(b.isControl);
    EXPECT_FALSE(b.controler->iscontrol);

    // Release works at once: no frame is run before the checks, and the farmer is already walking
    // again.
    selector.removeControl();
    EXPECT_FALSE(a.isControl);
    EXPECT_FALSE(a.controler->iscontrol);
    EXPECT_TRUE(a.movement->ismove);  // back to its field
}

}  // namespace
}  // namespace village
