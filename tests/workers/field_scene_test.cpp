// The field scene played for two minutes: every gatherer keeps delivering, in amounts that follow
// from its bag, its strokes and its walk; and the game's animation data names only real operations.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/colletion.h"
#include "platform/animation/animation_library.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "scenes/campaign_scene.h"
#include "scenes/field_scene.h"
#include "workers/farming.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

// Deliveries a gatherer makes in `seconds` of play: the walk out, then rounds of four strokes of
// the work clip (the bag check of the fourth comes 0.6 + 3 × 1.2 + 0.05 s after the work starts),
// the walk home and back.
int expectedDeliveries(float seconds, float firstWalk, float homeWalk, float step) {
    constexpr float kWork = 0.65f + 3 * 1.2f;
    int n = 0;
    float t = firstWalk / step + kWork + homeWalk / step;
    while (t <= seconds) {
        ++n;
        t += 2 * homeWalk / step + kWork;
    }
    return n;
}

TEST(FieldSceneTest, TwoMinutesOfPlayDeliverFoodWoodAndStoneByBagfuls) {
    Engine engine;
    Scene& scene = engine.newScene(-1, "field");
    buildFieldScene(scene);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.5f);
    auto* ledger = scene.findFirst<colletion>();
    auto* farmer = scene.findFirst<farming>();
    auto* cutter = scene.findFirst<treeCutter>();
    auto* miner = scene.findFirst<rockmine>();
    ASSERT_TRUE(ledger && farmer && cutter && miner);
    EXPECT_EQ(scene.findAll<paddy>().size(), 2u);
    EXPECT_EQ(scene.findObject("home")->tag, "home");
    for (const char* limit : {"limitUp", "limitDown", "limitLeft", "limitRight"})
        EXPECT_TRUE(scene.findObject(limit));

    struct Walks {
        Gatherer* g;
        Vec2 start, spot;
    };
    const Vec2 homePlace = scene.findObject("homePlace")->transform().position();
    const Walks walks[] = {
        {farmer, farmer->transform().position(),
         farmer->paddy->transform().position() + farmer->adj},
        {cutter, cutter->transform().position(),
         cutter->tree->transform().position() + cutter->adj},
        {miner, miner->transform().position(), miner->rock->transform().position() + miner->adj},
    };
    engine.runRealSeconds(120 - 0.02f);  // 180 s of play
    const float delivered[] = {ledger->food, ledger->wood, ledger->rock};
    for (int i = 0; i < 3; ++i) {
        const Walks& w = walks[i];
        const int expected =
            expectedDeliveries(engine.time().time(), Vec2::distance(w.start, w.spot),
                               Vec2::distance(homePlace, w.spot), w.g->movement->step);
        EXPECT_GT(expected, 3);
        EXPECT_EQ(std::fmod(delivered[i], w.g->maxAmount), 0) << i;
        // Each hand-over between walking and working costs a frame or two on top of the formula.
        EXPECT_LE(std::abs(delivered[i] / w.g->maxAmount - expected), 1)
            << i << ": " << delivered[i];
    }
}

TEST(FieldSceneTest, TheGamesAnimationsCallOnlyDeclaredOperationsAndEveryDeathEndsTheBody) {
    std::vector<std::string> errors;
    // The operations the fighters, enemies, defenders and projectiles declare as well.
    std::set<std::string> names = animationOperations();
    names.insert({"dechealth", "Shoot"});
    const AnimationLibrary lib =
        AnimationLibrary::load(dataFolder() + "/animations.json", names, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const char* name : {"farmer", "woodcutter", "miner", "sword", "spear", "archer", "cat",
                             "enemy", "enemyArcher", "homeArcher", "home", "arrow", "stone"}) {
        auto c = lib.controller(name);
        ASSERT_TRUE(c) << name;
        const int dead = c->stateIndex("dead");
        if (std::string(name) == "arrow" || std::string(name) == "stone") {
            EXPECT_LT(dead, 0);
            continue;
        }
        ASSERT_GE(dead, 0) << name;
        const AnimationClip& clip = *c->states[static_cast<std::size_t>(dead)].clip;
        ASSERT_FALSE(clip.events.empty()) << name;
        EXPECT_EQ(clip.events.back().operation, "deadBody") << name;
        EXPECT_EQ(clip.events.back().time, clip.length) << name;
        EXPECT_FALSE(clip.loop);
    }
    // A stroke lands before its bag check, once per round of the work clip.
    for (const char* name : {"farmer", "woodcutter", "miner"}) {
        auto c = lib.controller(name);
        const AnimationClip& work =
            *c->states[static_cast<std::size_t>(c->stateIndex("work"))].clip;
        ASSERT_EQ(work.name, std::string(name) + ".work");
        std::vector<std::string> calls;
        for (const auto& e : work.events) {
            if (e.operation != "play") calls.push_back(e.operation);
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"work", "checkAmount"})) << name;
    }
}

}  // namespace
}  // namespace village
