// Bought looks in the levels: the player's units wear the saved look in the campaign and the duel,
// and the duel computer's village keeps the plain look in the enemy's colours.
#include <gtest/gtest.h>

#include "combat/spondenemy.h"
#include "duel/dualModeManage.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "scenes/registry.h"
#include "workers/health.h"

namespace village {
namespace {

// Both tests store the looks before calling open(), so the settings are in place when the level is
// loaded.
class SkinSceneTest : public ::testing::Test {
  protected:
    // An ASSERT that fails in here leaves only this helper and the test body runs on, which is why
    // the tests check what they look up afterwards.
    void open(int scene) {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
        engine.loader().load(scene);
        // The active scene is checked only once a frame has run after load(); ten more frames then
        // pass before a test looks at the units.
        engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), scene);
        engine.runFrames(10);
    }
    // Matches the name exactly and skips empty references and inactive units. The pointers are
    // plain ones into the scene, so callers use them without running further frames.
    static std::vector<GameObject*> named(const spondenemy& side, const char* figure) {
        std::vector<GameObject*> out;
        for (const Ref<GameObject>& r : side.people)
            if (GameObject* u = r.get(); u && u->name == figure && u->activeInHierarchy())
                out.push_back(u);
        return out;
    }
    // The unit must have a child of this name with a SpriteRenderer, as neither lookup is checked
    // before it is dereferenced.
    static const SpriteRenderer& part(GameObject& unit, const char* name) {
        return *unit.transform().find(name)->getComponent<SpriteRenderer>();
    }

    Engine engine;
};

TEST_F(SkinSceneTest, CampaignUnitsWearTheSavedLookAndItsStrength) {
    engine.settings().setInt("farmerskin", 3);
    engine.settings().setInt("minerskin", 9);  // damaged: the plain look
    open(2);
    spondenemy* mine = engine.scene().findFirst<spondenemy>();
    ASSERT_NE(mine, nullptr);
    const auto farmers = named(*mine, "farmer");
    ASSERT_FALSE(farmers.empty());
    for (GameObject* f : farmers) {
        EXPECT_EQ(part(*f, "body").sprite, "farmer.body.3");
        EXPECT_EQ(part(*f, "head").sprite, "farmer.head.3");
        EXPECT_EQ(part(*f, "tool").sprite, "farmer.tool.3");
        // The look changes more than the picture: a farmer in look 3 has 175 health, while the
        // plain miner below has 100.
        EXPECT_FLOAT_EQ(f->getComponent<health>()->healthAmount, 175);
    }
    const auto miners = named(*mine, "miner");
    ASSERT_FALSE(miners.empty());
    // The saved 9 adds no ".9" to the sprite name, and the health stays at the plain value too.
    EXPECT_EQ(part(*miners[0], "body").sprite, "miner.body");
    EXPECT_FLOAT_EQ(miners[0]->getComponent<health>()->healthAmount, 100);
}

TEST_F(SkinSceneTest, TheDuelComputerKeepsThePlainLookInItsOwnColours) {
    engine.settings().setInt("farmerskin", 1);
    engine.settings().setInt("minerskin", 2);
    open(3);
    engine.runFrames(100);
    auto* manager = engine.scene().findFirst<dualModeManage>();
    ASSERT_NE(manager, nullptr);
    spondenemy* mine = manager->playerenemy.get();
    spondenemy* theirs = manager->enemyenemy.get();
    ASSERT_TRUE(mine && theirs);
    const auto myMiners = named(*mine, "miner");
    ASSERT_FALSE(myMiners.empty());
    // The saved minerskin of 2 becomes the suffix ".2" on the player's side.
    EXPECT_EQ(part(*myMiners[0], "body").sprite, "miner.body.2");
    std::size_t seen = 0;
    for (const Ref<GameObject>& r : theirs->people) {
        GameObject* u = r.get();
        // part() dereferences what find() returns, so people without a "body" are passed over
        // here.
        if (!u || !u->transform().find("body")) continue;
        ++seen;
        // A unit named "miner" must show "miner.body@enemy", with no ".2" although that look is
        // saved.
        EXPECT_EQ(part(*u, "body").sprite, u->name + ".body@enemy");
    }
    // Without this count the loop would pass on an empty village and prove nothing.
    EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace village
