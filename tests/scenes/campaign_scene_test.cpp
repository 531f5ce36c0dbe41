// The campaign scene as a player meets it: the HUD's buttons and labels, the level's set-up, and
// a purchase, an order and the pause played through the buttons.
#include "scenes/campaign_scene.h"

#include <gtest/gtest.h>

#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/levelManage.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"

namespace village {
namespace {

// Loads the real scene data and holds the scene that the loader made active, so the tests work
// through the same buttons and labels as a player.
class CampaignSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
        // The level has to be stored before the scene is loaded, because the caption and the
        // enemy's strength are set from it.
        engine.settings().setInt("level", 4);
        engine.loader().load(2);
        engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), 2);
        // The scene can only be fetched after the frame that carries out the load. The second
        // frame lets its objects run once before a test reads their labels.
        scene = &engine.scene();
        engine.frame(20'000);
    }
    std::string label(const char* name) const {
        GameObject* o = scene->findObject(name);
        // A missing label gives a text that no test expects, so the comparison fails with a
        // readable message instead of a crash.
        return o ? o->getComponent<Text>()->text : "(none)";
    }
    static std::string under(const Button& b, const char* name) {
        return b.gameObject().transform().find(name)->getComponent<Text>()->text;
    }

    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(CampaignSceneTest, EveryKindHasItsButtonWithPriceAndEveryOrderIsThere) {
    const struct {
        const char* kind;
        const char *food, *wood, *stone;
    } prices[] = {{"f", "125", "100", "100"},   {"t", "125", "100", "100"},
                  {"m", "125", "100", "100"},   {"s", "150", "150", "200"},
                  {"a", "200", "250", "200"},   {"sp", "500", "500", "600"},
                  {"c", "1000", "2000", "2000"}};
    for (const auto& p : prices) {
        Button* buy = findButton(*scene, "spond", p.kind);
        ASSERT_NE(buy, nullptr) << p.kind << ": archer, spear and catapult are open from level 1";
        EXPECT_FALSE(buy->shortcut.empty());
        EXPECT_EQ(under(*buy, "food price"), p.food) << p.kind;
        EXPECT_EQ(under(*buy, "wood price"), p.wood) << p.kind;
        EXPECT_EQ(under(*buy, "stone price"), p.stone) << p.kind;
        // findButton passes over hidden buttons, which lets the tests use a null result to mean
        // that the player cannot see the button.
        EXPECT_EQ(findButton(*scene, "removeWorkers", p.kind), nullptr)
            << "cancel shows once one waits";
    }
    for (const char* order :
         {"fightAll", "stopFightAll", "backPeople", "normalPeople", "pauseGame"}) {
        EXPECT_NE(findButton(*scene, order), nullptr) << order;
    }
    EXPECT_EQ(findButton(*scene, "resumeGame"), nullptr) << "the pause screen is hidden";
    EXPECT_EQ(label("level caption"), "LEVEL 4");
    // The three people are the farmer, the woodcutter and the miner that the level starts with.
    EXPECT_EQ(label("people"), "3/50");
    EXPECT_EQ(label("food"), "0");
    EXPECT_EQ(scene->findFirst<spond>()->people.size(), 1u) << "each gatherer kind starts with one";
}

TEST_F(CampaignSceneTest, TheLevelScalesTheEnemyAndTheButtonsPlayIt) {
    spondenemy* army = scene->findFirst<spondenemy>();
    // At level 4 these come to a health of 92, a damage of 26 and a wait of 26.4 seconds.
    EXPECT_FLOAT_EQ(army->health, 60 + 2 * 16);
    EXPECT_FLOAT_EQ(army->damage, 10 + 16);
    EXPECT_FLOAT_EQ(army->wait, 30 - 0.9f * 4);
    EXPECT_EQ(army->enemysList.size(), 30u) << "no archers before level 5";
    EXPECT_EQ(army->people.size(), 3u) << "the start units are registered as targets";

    colletion* ledger = scene->findFirst<colletion>();
    // A sword costs 150 food, 150 wood and 200 stone, so this is just enough for one and leaves 50
    // food.
    ledger->addFood(200);
    ledger->addWood(200);
    ledger->addRock(200);
    Button* sword = findButton(*scene, "spond", "s");
    ASSERT_TRUE(sword->press());
    EXPECT_EQ(label("food"), "50");
    // An ordered unit takes its place in the count at once, before it has been trained, so waiting
    // orders cannot go past the limit of 50.
    EXPECT_EQ(label("people"), "4/50");
    EXPECT_EQ(under(*sword, "waiting"), "1");
    // The cancel button and the cooldown picture follow the order a frame later.
    engine.frame(20'000);
    Button* cancel = findButton(*scene, "removeWorkers", "s");
    ASSERT_NE(cancel, nullptr);
    const Image* cooldown = sword->gameObject().transform().find("cooldown")->getComponent<Image>();
    // One frame is 0.03 seconds of play out of the sword's 4, so the picture must still be nearly
    // full.
    EXPECT_GT(cooldown->fillAmount, 0.9f);
    for (int i = 0; i < 150; ++i) engine.frame(20'000);  // 4.5 s of play: the sword's 4 s are over
    EXPECT_EQ(scene->findFirst<spondAll>()->Swordsp->people.size(), 1u);
    // With nobody left waiting, the cancel button has to go away again.
    EXPECT_EQ(findButton(*scene, "removeWorkers", "s"), nullptr);

    ASSERT_TRUE(findButton(*scene, "pauseGame")->press());
    EXPECT_EQ(engine.time().timeScale(), 0);
    Button* resume = findButton(*scene, "resumeGame");
    ASSERT_NE(resume, nullptr);
    resume->press();
    // Resuming has to bring back the level's own pace of 1.5, not a plain 1.
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.5f);
}

}  // namespace
}  // namespace village
