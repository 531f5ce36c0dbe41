/*
 * Checks how a fighter picks, reaches, strikes and drops its targets, in simulated time and
 * against enemies that do not act. guard and intruder put the two sides on the field, run lets
 * time pass, and the tests then read isfight and enemy for the chosen target, tTree and trgTree
 * for the foe it touches. Targets come from registry->enemysList, or from buildings when the
 * attack order finds no shown unit.
 */
#include "combat/fighter.h"

#include <utility>

#include "combat_fixture.h"
#include "control/controler.h"
#include "control/playerControler.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics_world.h"

namespace village {
namespace {

class FighterTest : public CombatField {
  protected:
    // A fighter that has started and stands still, watching.
    fighter& guard(Vec2 at, const char* kind = "sword") {
        fighter& f = soldier(kind, at);
        // The frame lets the fighter start before a test overrides its fields, such as movement or
        // distanceEnemy.
        engine.runFrames(1);
        return f;
    }
    GameObject& intruder(Vec2 at) {
        enemy& e = raider(at);
        // Entries stand in call order, and the attack-order test relies on that to know which one
        // is last.
        registry->enemysList.push_back(&e.gameObject());
        e.setEnabled(false);  // a target that holds still
        return e.gameObject();
    }
};

TEST_F(FighterTest, DefendsItsHalfAgainstWhatComesWithinTen) {
    struct Case {
        float guardX, distance;
        bool engages;
    };
    // With the guard at x = -20 the enemy stands at -10.1 or at -10, so a distance of exactly ten
    // is already out of range. At x = 5 even a foe 3 away is left alone, because that fighter is
    // outside the half it defends.
    const Case cases[] = {{-20, 9.9f, true}, {-20, 10, false}, {5, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.guardX) + " at " + std::to_string(c.distance));
        const float y = -3;
        fighter& f = guard({c.guardX, y});
        GameObject& e = intruder({c.guardX + c.distance, y});
        run(1.1f);
        EXPECT_EQ(f.isfight, c.engages);
        EXPECT_EQ(f.enemy.get() == &e, c.engages);
        // Both units are hidden and the list emptied, or the second case, with its guard at the
        // same spot, would meet the first one's enemy.
        f.gameObject().setActive(false);
        e.setActive(false);
        registry->enemysList.clear();
    }
}

TEST_F(FighterTest, AMeleeStrikeLandsOnWhatItTouches) {
    fighter& f = guard({-10, 0});
    GameObject& e = intruder({-7, 0});
    hp(e).healthAmount = 1000;
    run(12);
    // Walked up, touching it; every strike is an animation event at the hit frame.
    EXPECT_TRUE(f.trgTree);
    EXPECT_EQ(f.tTree.get(), &e);
    EXPECT_NEAR(at(f.gameObject()).x, -7 - 1.5f, 0.05f);
    EXPECT_LT(hp(e).healthAmount, 1000);
    // A remainder of 0 also fits no damage at all, so this check needs the one above it.
    EXPECT_EQ(std::fmod(1000 - hp(e).healthAmount, 20.0f), 0) << "in whole strikes of its damage";
    f.gameObject().transform().setPosition({-20, -3});  // out of contact: strikes land nowhere
    run(0.2f);
    const float left = hp(e).healthAmount;
    f.dechealth();
    EXPECT_EQ(hp(e).healthAmount, left);
}

TEST_F(FighterTest, AMeleeFighterKeepsTheFoeItTouchesUntilThatOneGoes) {
    fighter& f = guard({-10, 0});
    f.movement = nullptr;  // stands where it is put
    const Vec2 away{-30, 5};
    GameObject& a = intruder(away);
    GameObject& b = intruder(away);
    // Whichever comes first is kept while a second one touches too, in either order.
    for (auto [first, second] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        first->transform().setPosition({-9.5f, 0});
        run(0.1f);
        ASSERT_EQ(f.tTree.get(), first);
        // -9.5 and -10.5 are half a unit to either side of the fighter, so neither foe is the
        // nearer one.
        second->transform().setPosition({-10.5f, 0});
        run(0.1f);
        EXPECT_EQ(f.tTree.get(), first) << "a second foe touching does not take its place";
        second->transform().setPosition(away);
        run(0.1f);
        EXPECT_TRUE(f.trgTree) << "the other one leaving ends nothing";
        EXPECT_EQ(f.tTree.get(), first);
        // Both moves are made before time runs again: one foe arrives as the other leaves, and
        // tTree must pass to the newcomer.
        second->transform().setPosition({-10.5f, 0});
        first->transform().setPosition(away);
        run(0.1f);
        EXPECT_EQ(f.tTree.get(), second) << "the one still touching, once the kept one left";
        second->transform().setPosition(away);
        run(0.1f);
        EXPECT_FALSE(f.trgTree);
        EXPECT_EQ(f.tTree.get(), nullptr);
    }

    a.transform().setPosition({-9.5f, 0});
    b.transform().setPosition({-10.5f, 0});
    run(0.1f);
    // Both arrived together, so either may have been taken; the test reads which instead of
    // assuming an order.
    GameObject* kept = f.tTree.get();
    ASSERT_NE(kept, nullptr);
    GameObject* other = kept == &a ? &b : &a;
    scene->destroy(*kept);
    run(0.1f);
    EXPECT_EQ(f.tTree.get(), other) << "the one still touching, once the kept one is gone";

    // Hidden, it lets go; shown again, it takes what it touches then.
    f.gameObject().setActive(false);
    // Checked with no frame in between: the release has to happen as the object is hidden.
    EXPECT_FALSE(f.trgTree);
    other->transform().setPosition(away);
    GameObject& third = intruder({-10.5f, 0});
    f.gameObject().setActive(true);
    run(0.1f);
    EXPECT_EQ(f.tTree.get(), &third);
}

TEST_F(FighterTest, UnderTheAttackOrderItTakesTheLastShownUnitThenBuildings) {
    GameObject& building = home("enemy", {25, 0});
    enemyHomes.push_back(&building);
    fighter& f = guard({-10, 0});
    f.buildings = enemyHomes;
    // a is 25 away and b 26, both beyond the ten of the ordinary watch. The list ends with the
    // hidden one, so b is the last that counts although a is nearer.
    GameObject& a = intruder({15, 0});
    GameObject& b = intruder({16, -1});
    GameObject& hiddenOne = intruder({17, 0});
    hiddenOne.setActive(false);
    f.fightAll = true;
    f.fight();
    EXPECT_EQ(f.enemy.get(), &b) << "the last shown one, however far";
    b.setActive(false);
    run(0.1f);
    EXPECT_EQ(f.enemy.get(), &a);
    a.setActive(false);
    run(0.1f);
    EXPECT_EQ(f.enemy.get(), &building);
    EXPECT_TRUE(f.isfight);
}

TEST_F(FighterTest, StandingDownSendsItBackToItsPost) {
    std::vector<Ref<position>> posts;
    for (float x : {-5.0f, -4.0f})
        posts.emplace_back(&place("post", {x, 0})->addComponent<position>());
    fighter& first = soldier("sword", {-15, 0});
    fighter& second = soldier("sword", {-15, -1});
    first.positions = second.positions = posts;
    run(12);
    EXPECT_EQ(first.position.get(), &posts[0]->gameObject());
    EXPECT_EQ(second.position.get(), &posts[1]->gameObject());
    EXPECT_NEAR(at(first.gameObject()).x, -8, 0.01f) << "at (-3, 1) from its post";
    EXPECT_NEAR(at(first.gameObject()).y, 1, 0.01f);
    // The foe is 18 from the fighter's place at x = -8, so it is the order and not the watch that
    // draws it out.
    intruder({10, 0});
    first.fightAll = true;
    first.fight();
    run(3);
    EXPECT_GT(at(first.gameObject()).x, -8);
    first.stopFight();
    EXPECT_FALSE(first.isfight);
    run(10);
    EXPECT_NEAR(at(first.gameObject()).x, -8, 0.01f);
}

TEST_F(FighterTest, AnArcherShootsFromItsReach) {
    fighter& f = guard({-10, 0}, "archer");
    f.distanceEnemy = 7;
    f.moveDistance = 7.5f;
    f.enemyDistanceY = 0.45f;
    // 6 apart, under both the 7 of distanceEnemy and the 7.5 of moveDistance.
    GameObject& e = intruder({-4, 0});
    hp(e).healthAmount = 1000;
    run(8);
    EXPECT_NEAR(at(f.gameObject()).x, -10, 0.01f) << "already within reach: it does not walk";
    EXPECT_LT(hp(e).healthAmount, 1000);
    EXPECT_EQ(std::fmod(1000 - hp(e).healthAmount, 20.0f), 0) << "whole arrows of its damage";
}

TEST_F(FighterTest, ATapHandsItToTheJoystickUntilReleased) {
    auto& selector = scene->createObject("selector").addComponent<playerControler>();
    fighter& f = soldier("sword", {-10, 0});
    auto& steering = f.gameObject().addComponent<controler>();
    f.controler = &steering;
    GameObject& e = intruder({5, 0});
    run(0.1f);
    PhysicsWorld::of(engine).tap({-10, 0.5f});
    engine.runFrames(1);
    // At 5 the foe was 15 away and could not start a fight before the tap; at -6 it is 4 away,
    // which an unsteered fighter would engage.
    e.transform().setPosition({-6, 0});
    EXPECT_TRUE(f.isControl);
    EXPECT_TRUE(steering.iscontrol);
    EXPECT_EQ(selector.held(), &f.gameObject());
    run(3);
    EXPECT_FALSE(f.isfight) << "a steered unit does not engage by itself";
    EXPECT_NEAR(at(f.gameObject()).x, -10, 0.01f);
    f.disableControl();
    EXPECT_FALSE(f.isControl || steering.iscontrol);
    run(1.1f);
    EXPECT_EQ(f.enemy.get(), &e) << "back to its own watch";
}

}  // namespace
}  // namespace village
