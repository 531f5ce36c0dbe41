/*
 * Tests the shooting of arrows and catapult stones, from the launch speed alone up to the damage
 * on a target. A launcher stays on its shooter, and shoot sends off a copy kept in arrowClone,
 * which flies under the real physics; the field tests then run the engine and look at health and
 * at the copy's parent. An arrow hurts by striking and sticks to its target, while a stone hurts
 * through the catDamage area it carries.
 */
#include "combat/arrow.h"

#include "combat/catDamage.h"
#include "combat_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

TEST(ArrowLaunchTest, ThirtyDegreeArcThatComesDownAtTheTarget) {
    struct Case {
        float to;
        bool isArrow;
        Vec2 velocity;
    };
    // The ratio 3.774 / 6.537 is the tangent of 30 degrees. A stone gets 1 less horizontal speed
    // than an arrow, 5.537 for 6.537 at distance 5, with the same rise; at distance 0 the stone is
    // left with -1.
    const Case cases[] = {
        {-5, true, {-6.537f, 3.774f}},
        {-5, false, {-5.537f, 3.774f}},  // target to the left
        {5, true, {6.537f, 3.774f}},
        {5, false, {5.537f, 3.774f}},  // to the right
        {0, true, {0, 0}},
        {0, false, {-1, 0}},  // straight below
    };
    for (const Case& c : cases) {
        const Vec2 v = arrow::launchVelocity(0, c.to, c.isArrow);
        EXPECT_NEAR(v.x, c.velocity.x, 2e-3) << c.to << (c.isArrow ? " arrow" : " stone");
        EXPECT_NEAR(v.y, c.velocity.y, 2e-3) << c.to << (c.isArrow ? " arrow" : " stone");
    }
}

class ArrowTest : public CombatField {
  protected:
    void SetUp() override {
        CombatField::SetUp();
        shooter = place("shooter", {0, 0});
        GameObject& l = scene->createObject("arrow", shooter);
        l.transform().setLocalPosition({0, 1});
        l.addComponent<SpriteRenderer>().setEnabled(false);
        bow = &l.addComponent<arrow>();
        bow->parent = flights;
    }
    GameObject& target(const char* tag, Vec2 at) {
        GameObject* t = place("target", at);
        t->tag = tag;
        auto& box = t->addComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = {0.9f, 1.6f};
        t->addComponent<health>();
        return *t;
    }

    GameObject* shooter = nullptr;
    arrow* bow = nullptr;
};

TEST_F(ArrowTest, ALandingWithinRangeSticksInTheTargetAndHitsIt) {
    struct Case {
        float moveAfterLaunch;  // the target steps aside while the arrow flies
        bool hits;
    };
    // The arrow is aimed at x = -5. Moved by 0.3, the 0.9 wide box spans -5.75 to -4.85 and still
    // covers that spot; moved by 0.8 it ends at -5.35 and the arrow comes down beside it.
    for (const Case c : {Case{0, true}, Case{0.3f, true}, Case{0.8f, false}}) {
        GameObject& t = target("enemy", {-5, 0});
        engine.runFrames(1);
        bow->shoot(t, 30);
        GameObject* copy = bow->arrowClone.get();
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->getComponent<SpriteRenderer>()->enabled());
        EXPECT_FALSE(bow->getComponent<SpriteRenderer>()->enabled())
            << "the launcher stays undrawn";
        t.transform().setPosition({-5 - c.moveAfterLaunch, 0});
        run(2);
        ASSERT_TRUE(copy->getComponent<arrow>());
        EXPECT_EQ(hp(t).healthAmount, c.hits ? 70 : 100) << c.moveAfterLaunch;
        EXPECT_EQ(copy->transform().parent() == &t, c.hits) << c.moveAfterLaunch;
        // Two seconds plus 3.1 go just past the 5 s lifetime; copy is a raw pointer and must not
        // be used from here on.
        run(3.1f);
        EXPECT_FALSE(bow->arrowClone) << "every copy goes 5 s after launch";
        scene->destroy(t);
        engine.runFrames(1);
    }
}

TEST_F(ArrowTest, AStuckArrowRidesWithItsTargetWithoutABodyInThePhysics) {
    GameObject& t = target("enemy", {-5, 0});
    engine.runFrames(1);
    PhysicsWorld& world = PhysicsWorld::of(engine);
    const std::size_t bodies = world.bodyCount();
    bow->shoot(t, 30);
    GameObject* copy = bow->arrowClone.get();
    ASSERT_TRUE(copy);
    run(0.2f);
    EXPECT_EQ(world.bodyCount(), bodies + 1) << "a flying arrow is a body";
    run(1.8f);
    ASSERT_EQ(copy->transform().parent(), &t);
    EXPECT_EQ(world.bodyCount(), bodies) << "a stuck arrow has nothing left for the physics";
    auto* body = copy->getComponent<Rigidbody2D>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->bodyType, BodyType::Static);
    EXPECT_EQ(body->velocity, Vec2{});

    // It stays where it struck as the target walks, turns round and is hidden and shown.
    const Vec2 local = copy->transform().localPosition();
    const float turned = copy->transform().localRotation();
    t.transform().setPosition({-2, 1});
    // The negative scale mirrors the target, so a local offset of (0.2, 0.5) would lie at (-2.2,
    // 1.5) in the world; the local values must stay the same while the world ones change.
    t.transform().setLocalScale({-1, 1});
    t.setActive(false);
    t.setActive(true);
    run(0.5f);
    EXPECT_EQ(copy->transform().localPosition(), local);
    EXPECT_EQ(copy->transform().localRotation(), turned);
    const Vec2 at = t.transform().transformPoint(local);
    EXPECT_NEAR(copy->transform().position().x, at.x, 1e-5);
    EXPECT_NEAR(copy->transform().position().y, at.y, 1e-5);
    EXPECT_EQ(world.bodyCount(), bodies);
    EXPECT_EQ(hp(t).healthAmount, 70) << "it struck once";
}

TEST_F(ArrowTest, AHiddenTargetTakesNoDamage) {
    GameObject& t = target("enemy", {-4, 0});
    engine.runFrames(1);
    bow->shoot(t, 30);
    // Hidden only after the launch, so the arrow is already on its way.
    t.setActive(false);
    run(2);
    EXPECT_EQ(hp(t).healthAmount, 100);
}

TEST_F(ArrowTest, AStoneHurtsTheOpposingSideWhereItComesDown) {
    engine.settings().setFloat("catDamage", 60);
    struct Shot {
        arrow* stone;
        GameObject *foe, *friendly;
    };
    std::vector<Shot> shots;
    // Laid out while the scene is built, as the game's catapults are; two far apart.
    for (bool duel : {false, true}) {
        // Twenty units apart, so neither area of radius 2 can reach the other group.
        const float y = duel ? -20.0f : 0.0f;
        GameObject* cat = place("cat", {0, y});
        GameObject& l = scene->createObject("stone", cat);
        l.transform().setLocalPosition({0, 1});
        auto& stone = l.addComponent<arrow>();
        stone.parent = flights;
        stone.isarrow = false;
        stone.localScal = {60, 60};
        auto& area = l.addComponent<CircleCollider2D>();
        area.isTrigger = true;
        area.radius = 2;
        // The area and its damage start switched off, so the launcher beside the cat hurts nobody
        // while it waits.
        area.setEnabled(false);
        auto& hurt = l.addComponent<catDamage>();
        hurt.dualmood = duel;
        hurt.setEnabled(false);
        stone.catDamage = &hurt;
        // The bystander stands half a unit beyond the foe, close enough for the area, so its tag
        // has to spare it; a duel swaps the two tags.
        shots.push_back({&stone, &target(duel ? "Player" : "enemy", {-5, y}),
                         &target(duel ? "enemy" : "Player", {-5.5f, y})});
    }
    engine.runFrames(1);
    for (const Shot& s : shots) s.stone->shoot(*s.foe, 10);
    run(2);
    // The stone falls short by design; its area does the damage, which the key sets outside a duel.
    EXPECT_EQ(hp(*shots[0].foe).healthAmount, 40);
    // A loss of 60 leaves 40 and the duel's 25 leaves 75; the 10 given to shoot would have left
    // 90.
    EXPECT_EQ(hp(*shots[1].foe).healthAmount, 75);
    for (const Shot& s : shots) EXPECT_EQ(hp(*s.friendly).healthAmount, 100);
}

}  // namespace
}  // namespace village
