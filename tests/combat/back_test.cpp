/*
 * Tests the retreat order: backPeople marks the registered units safe and sends them to safePlace,
 * and normalPeople releases them to their posts or work. SetUp builds a guard with a post, a
 * woodcutter with a tree, a unit under direct control and an archer who defends the homes. The
 * first three are reached through the registry, the archer through the retreat's own fighters
 * list, because he is to shoot rather than flee. Tests give the units time to walk before they
 * compare places.
 */
#include "combat/back.h"

#include "combat/newArcher.h"
#include "combat_fixture.h"
#include "workers/tree.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

class RetreatTest : public CombatField {
  protected:
    void SetUp() override {
        CombatField::SetUp();
        safePlace = place("safePlace", {-28, 0});
        post = &place("post", {-5, 0})->addComponent<position>();
        GameObject* treeObj = place("tree", {-12, -2});
        treeObj->tag = "tree";
        treeObj->addComponent<BoxCollider2D>().isTrigger = true;
        auto& t = treeObj->addComponent<tree>();
        homePlace = place("homePlace", {-16, -2});

        guard = &soldier("sword", {-10, 0});
        guard->positions = {post};
        movement& m = figure("woodcutter", "Player", {-14, -2}, "woodcutter");
        m.homePlace = homePlace;
        cutter = &m.gameObject().addComponent<treeCutter>();
        cutter->movement = &m;
        cutter->trees = {&t};
        cutter->adjX = 1.2f;
        cutter->adjY = 0.3f;
        steered = &soldier("sword", {-12, 1});
        steered->isControl = true;

        line = place("firing line", {-19, -1});
        // Built without health, so hp() must not be called on it.
        movement& dm = figure("homeArcher", "Player", {-19, -1}, "homeArcher", false);
        defender = &dm.gameObject().addComponent<newArcher>();
        defender->movement = &dm;
        defender->animator = dm.gameObject().getComponent<Animator>();
        defender->position1 = line;
        defender->spondenemy = registry;
        defender->arrow = &launcher(dm.gameObject());
        defender->positions = {&place("defender post", {-16, -2})->addComponent<position>()};

        retreat = &scene->createObject("back").addComponent<back>();
        retreat->spondenemy = registry;
        retreat->safePlace = safePlace;
        retreat->fighters = {defender};
        for (GameObject* u :
             {&guard->gameObject(), &cutter->gameObject(), &steered->gameObject()}) {
            registry->addPeople(*u);
        }
    }

    GameObject *safePlace = nullptr, *homePlace = nullptr, *line = nullptr;
    position* post = nullptr;
    fighter* guard = nullptr;
    fighter* steered = nullptr;
    treeCutter* cutter = nullptr;
    newArcher* defender = nullptr;
    back* retreat = nullptr;
};

TEST_F(RetreatTest, EveryoneGoesToSafetyAndComesBackToTheirPlaces) {
    // Long enough for the units to settle, so the place noted next is where the steered one
    // stands.
    run(12);
    const Vec2 steeredAt = at(steered->gameObject());
    retreat->backPeople();
    EXPECT_TRUE(retreat->isBack);
    EXPECT_TRUE(guard->isSafe && cutter->isSafe && steered->isSafe);
    EXPECT_TRUE(cutter->movement->isback);
    retreat->backPeople();  // already in force: nothing more
    run(30);
    EXPECT_NEAR(at(guard->gameObject()).x, -28, 0.05f);
    EXPECT_NEAR(at(cutter->gameObject()).x, -28, 0.05f);
    EXPECT_EQ(at(steered->gameObject()), steeredAt) << "a steered unit is marked safe, not moved";
    EXPECT_TRUE(defender->fightAll) << "the home archers are called to arms";

    retreat->normalPeople();
    EXPECT_FALSE(retreat->isBack || guard->isSafe || cutter->isSafe);
    EXPECT_EQ(cutter->state, "home");
    EXPECT_FALSE(defender->fightAll);
    run(30);
    // The post is at (-5, 0), so the offset gives x = -5 - 3 = -8 and y = 1.
    EXPECT_NEAR(at(guard->gameObject()).x, -8, 0.05f) << "at (-3, 1) from its post";
    EXPECT_NEAR(at(guard->gameObject()).y, 1, 0.05f);
    retreat->normalPeople();  // not in retreat: nothing
    EXPECT_FALSE(retreat->isBack);
}

TEST_F(RetreatTest, TheRightHandVillageComesBackToTheFieldSideOfItsPosts) {
    fighter& rival = soldier("sword", {10, 0});
    rival.otherPlayer = true;
    rival.positions = {&place("rival post", {5, 0})->addComponent<position>()};
    registry->addPeople(rival.gameObject());
    run(12);
    // Its post is at x = 5 and it stands on the other side of it: 5 + 3 = 8.
    EXPECT_NEAR(at(rival.gameObject()).x, 8, 0.05f);
    retreat->backPeople();
    run(5);
    retreat->normalPeople();
    EXPECT_FLOAT_EQ(rival.movement->aaa.x, 3) << "what a later release walks back to";
    run(40);
    EXPECT_NEAR(at(rival.gameObject()).x, 8, 0.05f) << "at (3, 1) from its post, mirrored";
    EXPECT_NEAR(at(rival.gameObject()).y, 1, 0.05f);
}

TEST_F(RetreatTest, ADefenderLinesUpWithTheAttackerAndShoots) {
    enemy& e = raider({-18, -2.5f});
    e.setEnabled(false);  // holds still at the homes
    // The defender finds its target through the registry, so the attacker is listed there by hand.
    registry->enemysList.push_back(&e.gameObject());
    // Enough health to outlast the shots, so the loss can be counted.
    hp(e.gameObject()).healthAmount = 1000;
    defender->adjY = 0.05f;
    run(1);
    EXPECT_FLOAT_EQ(defender->damage, 40) << "the saved home damage";
    retreat->backPeople();
    run(6);
    // The two axes come from different places: x from the firing line at -19, y from the attacker,
    // -2.5 + 0.05 = -2.45.
    EXPECT_NEAR(at(defender->gameObject()).x, -19, 0.01f) << "on the firing line";
    EXPECT_NEAR(at(defender->gameObject()).y, -2.45f, 0.02f)
        << "at the attacker's height plus adjY";
    const float taken = 1000 - hp(e.gameObject()).healthAmount;
    EXPECT_GT(taken, 0);
    // Whole arrows of 40 leave no remainder. Six seconds allow shots at 0, 1.7, 3.4 and 5.1 s at
    // the earliest, hence at most four.
    EXPECT_EQ(std::fmod(taken, 40.0f), 0);
    EXPECT_LE(taken, 4 * 40) << "a shot every 1.7 s at most";
}

TEST_F(RetreatTest, APostFreesItselfWithinASecondOfItsOccupantsDeath) {
    run(1);
    EXPECT_FALSE(post->avaliable);
    // The guard took the post itself from its positions list; no test code assigns it.
    EXPECT_EQ(post->obje.get(), &guard->gameObject());
    hp(guard->gameObject()).healthAmount = 0;
    run(1.1f);  // the death animation hides it
    EXPECT_FALSE(guard->gameObject().activeSelf());
    run(1);
    EXPECT_TRUE(post->avaliable);
    // A newcomer with the same post may claim it now; before, the guard's hold would have kept him
    // out.
    fighter& next = soldier("sword", {-10, -1});
    next.positions = {post};
    run(0.1f);
    EXPECT_EQ(next.position.get(), &post->gameObject());
}

}  // namespace
}  // namespace village
