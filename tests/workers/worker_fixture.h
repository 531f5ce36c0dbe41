/*
 * Builds a fresh scene before each test and offers helpers that add wired-up objects to it. The
 * helpers stack: farmer builds on gatherer, which builds on walker, and each returns the component
 * a test works with. Tests set fields on these components first and then run a frame, since some
 * values are read when a component starts. Time passes only when a test runs frames, through play,
 * playUntil or the engine itself.
 */
#pragma once
// A small field for the workers' tests: a ledger, the four limit markers, a home with its trigger
// area, the home place, nodes and figures built like the game's, playing the game's animations.

#include <gtest/gtest.h>

#include "core/colletion.h"
#include "platform/animation/animation_library.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/engine.h"
#include "scenes/field_scene.h"
#include "workers/farming.h"
#include "workers/health.h"
#include "workers/movement.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {

class WorkerField : public ::testing::Test {
  protected:
    // The scene has to exist before the first call to place, which creates objects in it. The
    // markers allow walks from x -20 to 20 and from y -4 to 2, bounds on which the tests' expected
    // positions depend.
    void SetUp() override {
        scene = &engine.newScene();
        engine.time().setTimeScale(1);  // 20 ms of play a frame
        ledger = &scene->createObject("colletion").addComponent<colletion>();
        limitUp = place("limitUp", {0, 2});
        limitDown = place("limitDown", {0, -4});
        limitLeft = place("limitLeft", {-20, 0});
        limitRight = place("limitRight", {20, 0});
        home = place("home", {-10, 0});
        home->tag = "home";
        auto& area = home->addComponent<BoxCollider2D>();
        area.isTrigger = true;
        area.size = {2, 2};
        homePlace = place("homePlace", {-8, 0});
    }

    // Returns a plain pointer to an object that belongs to the scene.
    GameObject* place(const char* name, Vec2 at) {
        GameObject& o = scene->createObject(name);
        o.transform().setPosition(at);
        return &o;
    }

    // The one string serves as both the object's name and its tag.
    template <class Node>
    Node& node(const char* tag, Vec2 at) {
        GameObject& o = scene->createObject(tag);
        o.tag = tag;
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = {1, 1};
        return o.addComponent<Node>();
    }

    // Wires by hand the references movement needs, all before the first frame. The markers come
    // from SetUp, so it must have run. Other components, such as health, are reached through the
    // returned movement.
    movement& walker(const char* name, Vec2 at, const char* controller = "farmer") {
        GameObject& o = scene->createObject(name);
        o.tag = "Player";
        o.transform().setPosition(at);
        auto& a = o.addComponent<Animator>();
        a.setController(gameAnimations().controller(controller));
        auto& m = o.addComponent<movement>();
        m.animator = &a;
        m.homePlace = homePlace;
        m.limitUp = limitUp;
        m.limitDown = limitDown;
        m.limitLeft = limitLeft;
        m.limitRight = limitRight;
        o.addComponent<BoxCollider2D>().size = {0.5f, 0.5f};
        o.addComponent<health>();
        return m;
    }

    template <class G>
    G& gatherer(const char* name, Vec2 at, const char* controller) {
        movement& m = walker(name, at, controller);
        auto& g = m.gameObject().addComponent<G>();
        // Links the gatherer to the movement on its own object, so that the two drive the same
        // figure.
        g.movement = &m;
        return g;
    }

    farming& farmer(Vec2 at, std::vector<Ref<paddy>> fields) {
        auto& f = gatherer<farming>("farmer", at, "farmer");
        f.paddys = std::move(fields);
        return f;
    }

    // Turns seconds into 20 ms frames, 50 a second. Adding 0.5 rounds to the nearest frame, so
    // 1.02 s gives 51 frames even if the float product falls slightly short.
    void play(float seconds) { engine.runFrames(static_cast<int>(seconds * 50 + 0.5f)); }
    // Plays until `done` holds, at most `limit` seconds; false when it never did.
    template <class Pred>
    bool playUntil(Pred done, float limit) {
        // The condition is tested before each frame, so one that already holds lets no time pass.
        for (int i = 0; i < static_cast<int>(limit * 50); ++i) {
            if (done()) return true;
            engine.frame(20'000);
        }
        // Catches a condition that came true only in the last frame.
        return done();
    }

    Engine engine;
    Scene* scene = nullptr;
    colletion* ledger = nullptr;
    // Filled in by SetUp and replaced whenever a test calls it again.
    GameObject *limitUp, *limitDown, *limitLeft, *limitRight, *home, *homePlace;
};

// Compares each axis by itself, so the tolerance is not a limit on the distance between the
// points.
inline void expectNear(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace village
