/*
 * Supplies the common ground of the combat tests. SetUp builds the scene and the shared objects
 * first, since the helpers hand those pointers on to whatever they create. figure makes the
 * walking body, and soldier and raider add a fighter or an enemy to it, with a launcher for
 * archers. What the helpers return is not entered in registry, playerHomes or enemyHomes; a test
 * does that itself where it needs it.
 */
#pragma once
// A small battlefield for the combat tests: a ledger, the field's limits, a people registry, and
// figures built like the game's (walking, animated by the game's controllers, with trigger bodies
// and health), so strikes land through real animation events and real contacts.

#include <gtest/gtest.h>

#include <cmath>

#include "combat/arrow.h"
#include "combat/enemy.h"
#include "combat/fighter.h"
#include "combat/position.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "platform/animation/animation_library.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/engine.h"
#include "platform/ui/slider.h"
#include "scenes/campaign_scene.h"
#include "workers/health.h"
#include "workers/movement.h"

namespace village {

class CombatField : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = &engine.newScene(2, "battle");
        engine.time().setTimeScale(1);  // 20 ms of play a frame
        ledger = &scene->createObject("colletion").addComponent<colletion>();
        // The walkable field runs from -30 to 30 across and from -4 to 2 in height; figure gives
        // these four objects to each movement.
        limitUp = place("limitUp", {0, 2});
        limitDown = place("limitDown", {0, -4});
        limitLeft = place("limitLeft", {-30, 0});
        limitRight = place("limitRight", {30, 0});
        middle = place("middle", {0, 0});
        flights = place("projectiles", {0, 0});
        // Children are shrunk a hundredfold: a local scale of 60 shows as 0.6.
        flights->transform().setLocalScale({0.01f, 0.01f});
        registry = &scene->createObject("spondenemy").addComponent<spondenemy>();
        registry->dualmood = true;  // a registry only, unless a test raises an army
    }

    GameObject* place(const char* name, Vec2 at) {
        GameObject& o = scene->createObject(name);
        o.transform().setPosition(at);
        return &o;
    }

    // Seconds of play, in whole frames.
    void run(float seconds) { engine.runFrames(static_cast<int>(std::lround(seconds / 0.02f))); }

    // Joins the parts by pointer: movement gets the animator and the limits here, and the caller
    // adds the role component. Pass withHealth as false only for a figure whose health is never
    // asked for.
    movement& figure(const char* name, const char* tag, Vec2 at, const char* controller,
                     bool withHealth = true) {
        GameObject& o = scene->createObject(name);
        o.tag = tag;
        o.transform().setPosition(at);
        auto& a = o.addComponent<Animator>();
        a.setController(playAnimations().controller(controller));
        auto& m = o.addComponent<movement>();
        m.animator = &a;
        m.limitUp = limitUp;
        m.limitDown = limitDown;
        m.limitLeft = limitLeft;
        m.limitRight = limitRight;
        auto& body = o.addComponent<BoxCollider2D>();
        body.size = {0.9f, 1.6f};
        if (withHealth) {
            auto& h = o.addComponent<health>();
            h.slider = &scene->createObject("bar", &o).addComponent<Slider>();
        }
        return m;
    }

    // Hangs one unit above the shooter's origin and moves with it; its shots go under flights
    // instead.
    arrow& launcher(GameObject& shooter) {
        GameObject& o = scene->createObject("arrow", &shooter);
        o.transform().setLocalPosition({0, 1});
        auto& a = o.addComponent<arrow>();
        a.parent = flights;
        return a;
    }

    fighter& soldier(const char* kind, Vec2 at) {
        movement& m = figure(kind, "Player", at, kind);
        auto& f = m.gameObject().addComponent<fighter>();
        f.movement = &m;
        f.animator = m.gameObject().getComponent<Animator>();
        f.spondenemy = registry;
        f.middle = middle;
        // Takes the homes listed so far, so enemyHomes must be filled before the soldier is made.
        f.buildings = enemyHomes;
        // Converted to a string because == on two char pointers would compare addresses, not text.
        if (std::string(kind) == "archer") {
            f.archer = true;
            f.arrow = &launcher(m.gameObject());
        } else {
            // Widens the body from 0.9 to 2.4, so a melee soldier touches opponents 1.2 to either
            // side of his centre instead of 0.45.
            auto* reach = m.gameObject().getComponent<BoxCollider2D>();
            reach->isTrigger = true;
            reach->size = {2.4f, 1.6f};
        }
        return f;
    }

    enemy& raider(Vec2 at, bool archer = false) {
        movement& m =
            figure(archer ? "enemyArcher" : "enemy", "enemy", at, archer ? "enemyArcher" : "enemy");
        m.gameObject().getComponent<health>()->isEnemy = true;
        auto& e = m.gameObject().addComponent<enemy>();
        e.movement = &m;
        e.animator = m.gameObject().getComponent<Animator>();
        e.isarcher = archer;
        e.buildings = playerHomes;
        if (archer) e.arrow = &launcher(m.gameObject());
        return e;
    }

    GameObject& home(const char* tag, Vec2 at) {
        GameObject* h = place("home", at);
        h->tag = tag;
        h->addComponent<BoxCollider2D>().isTrigger = true;
        auto& life = h->addComponent<health>();
        life.ishome = true;
        life.slider = &scene->createObject("bar", h).addComponent<Slider>();
        return *h;
    }

    // The object must carry a health component, since the pointer is followed directly.
    static health& hp(GameObject& o) { return *o.getComponent<health>(); }
    static Vec2 at(const GameObject& o) { return o.transform().position(); }

    // Declared first and so destroyed last, after the references in the lists below; the plain
    // pointers own nothing.
    Engine engine;
    Scene* scene = nullptr;
    colletion* ledger = nullptr;
    GameObject *limitUp = nullptr, *limitDown = nullptr, *limitLeft = nullptr,
               *limitRight = nullptr;
    GameObject* middle = nullptr;
    GameObject* flights = nullptr;
    spondenemy* registry = nullptr;
    std::vector<Ref<GameObject>> playerHomes, enemyHomes;
};

}  // namespace village
