/*
 * Tests how an enemy picks whom to attack and what its hits cost. The tests give it units through
 * known(), then either let it choose by itself or order the attack with fight(), and judge by the
 * target's health, the distance kept and the fighter reference.
 */
#include "combat/enemy.h"

#include "combat/back.h"
#include "combat_fixture.h"

namespace village {
namespace {

class EnemyTest : public CombatField {
  protected:
    GameObject& villager(Vec2 at) {
        GameObject& u = figure("farmer", "Player", at, "farmer").gameObject();
        return u;
    }
    void known(enemy& e, GameObject& unit) { e.addPeople(unit); }
};

TEST_F(EnemyTest, AnIdleEnemyEngagesAUnitNearerThanTen) {
    for (const float d : {9.99f, 10.0f}) {
        // Rows three units apart keep the two rounds separate; the limit is exclusive, so 9.99
        // engages and 10 does not.
        const float y = d < 10 ? 0.0f : -3.0f;
        enemy& e = raider({0, y});
        GameObject& u = villager({-d, y});
        known(e, u);
        // A villager who walked would change the distance under test.
        u.getComponent<movement>()->setEnabled(false);
        run(1.1f);
        EXPECT_EQ(e.engaged(), d < 10) << d;
        EXPECT_EQ(e.fighter.get() == &u, d < 10) << d;
        e.gameObject().setActive(false);
        u.setActive(false);
    }
}

TEST_F(EnemyTest, AMeleeHitAlwaysRemovesTwenty) {
    enemy& e = raider({0, 0});
    GameObject& u = villager({-4, 0});
    hp(u).healthAmount = 1000;
    known(e, u);
    engine.runFrames(1);
    e.damage = 99;  // an arrow's damage: the melee hit ignores it
    e.fight();
    run(6);
    EXPECT_LT(hp(u).healthAmount, 1000);
    // Three hits take 60 and leave no remainder, while one hit of 99 would leave 19.
    EXPECT_EQ(std::fmod(1000 - hp(u).healthAmount, 20.0f), 0);
    EXPECT_LE(at(e.gameObject()).x - at(u).x, 2) << "walked up to within reach";
}

TEST_F(EnemyTest, AnArcherStandsOffToTheRightAndShootsItsDamage) {
    enemy& e = raider({0, 0}, true);
    // Half a unit out of range, so the archer has to walk before shooting.
    GameObject& u = villager({-10.5f, 0});
    hp(u).healthAmount = 1000;
    known(e, u);
    engine.runFrames(1);
    e.damage = 35;
    e.fight();
    run(3);
    // It heads for 9.9 to the right and stops as soon as the target is within its range.
    const float stand = at(e.gameObject()).x - at(u).x;
    EXPECT_GE(stand, 9.9f);
    EXPECT_LE(stand, 10);
    run(8);
    EXPECT_LT(hp(u).healthAmount, 1000);
    EXPECT_EQ(std::fmod(1000 - hp(u).healthAmount, 35.0f), 0) << "whole arrows of its damage";
}

TEST_F(EnemyTest, DuringARetreatItTurnsOnTheLastShownBuilding) {
    GameObject& h1 = home("home", {-20, 0});
    GameObject& h2 = home("home", {-20, -3});
    // h2 stands last in the list, which makes it the first choice; h1 follows once h2 is hidden.
    playerHomes = {&h1, &h2};
    back& retreat = scene->createObject("back").addComponent<back>();
    enemy& e = raider({0, 0});
    e.buildings = playerHomes;
    e.back = &retreat;
    GameObject& u = villager({-5, 0});
    known(e, u);
    run(1.1f);
    EXPECT_EQ(e.fighter.get(), &u);
    retreat.isBack = true;
    run(1);
    EXPECT_EQ(e.fighter.get(), &h2);
    h2.setActive(false);
    run(2);
    EXPECT_EQ(e.fighter.get(), &h1) << "a fallen building is replaced by the next";
    retreat.isBack = false;
    run(2);
    EXPECT_EQ(e.fighter.get(), &u) << "back to the village's people";
}

}  // namespace
}  // namespace village
