// The duel scene as the menu opens it: both villages, the computer's player, and the player's
// direct control, shop and boosts in it.
#include "scenes/duel_scene.h"

#include <gtest/gtest.h>

#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "control/playerControler.h"
#include "control/special.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "core/levelManage.h"
#include "duel/dualModeManage.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"
#include "workers/farming.h"
#include "workers/health.h"
#include "workers/movement.h"

namespace village {
namespace {

class DuelSceneTest : public ::testing::Test {
  protected:
    // Boots into the menu and presses its duel button.
    void open() {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
        engine.loader().load(0);
        engine.frame(20'000);
        for (int i = 0; i < 50 && engine.activeSceneIndex() != 1; ++i) engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), 1);
        engine.frame(20'000);
        Button* duel = findButton(engine.scene(), "levelLoad", "2");
        ASSERT_NE(duel, nullptr);
        ASSERT_TRUE(duel->press());
        for (int i = 0; i < 200 && engine.activeSceneIndex() != 3; ++i) engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), 3);
        engine.runFrames(5);
        scene = &engine.scene();
        manager = scene->findFirst<dualModeManage>();
        ASSERT_NE(manager, nullptr);
    }

    GameObject* playerUnit(const char* figure) const {
        for (const auto& o : scene->objects()) {
            if (o->name == figure && o->compareTag("Player") && o->activeInHierarchy())
                return o.get();
        }
        return nullptr;
    }
    bool press(const char* op, const char* arg = "") const {
        Button* b = findButton(*scene, op, arg);
        return b && b->press();
    }

    Engine engine;
    Scene* scene = nullptr;
    dualModeManage* manager = nullptr;
};

TEST_F(DuelSceneTest, TheMenuOpensBothVillagesWithTheComputerPlayingTheRightOne) {
    keys::set(engine.settings(), keys::duallevel, 4);
    open();
    spondAll* computer = manager->spondAllenemy.get();
    ASSERT_NE(computer, nullptr);
    EXPECT_NE(scene->findFirst<spondAll>(), computer);
    EXPECT_EQ(manager->level, 4);
    EXPECT_EQ(manager->miners, 1);  // the free miner, ordered in the first frame
    EXPECT_EQ(scene->findObject("level caption")->getComponent<Text>()->text, "DUEL 4");
    ASSERT_TRUE(manager->home);
    EXPECT_TRUE(manager->homeStands());

    engine.runFrames(100);
    spondenemy* mine = manager->playerenemy.get();
    spondenemy* theirs = manager->enemyenemy.get();
    ASSERT_TRUE(mine && theirs);
    ASSERT_GE(theirs->people.size(), 3u);  // its three start units, at least
    ASSERT_EQ(mine->enemysList.size(), theirs->people.size());
    EXPECT_EQ(mine->enemysList[0].get(), theirs->people[0].get());
    EXPECT_EQ(theirs->enemysList.size(), mine->people.size());
    for (const Ref<GameObject>& r : theirs->people) {
        GameObject* unit = r.get();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->tag, "enemy");
        EXPECT_GT(unit->transform().position().x, 0);
        EXPECT_TRUE(unit->getComponent<movement>()->otherPlayer);
        EXPECT_TRUE(unit->getComponent<health>()->dualmode);
        EXPECT_FLOAT_EQ(unit->getComponent<health>()->healthAmount, 5 * 4 + 100);
    }
}

TEST_F(DuelSceneTest, ATappedFarmerWalksWithTheJoystickAndWorksWithTheActionButton) {
    open();
    GameObject* farmer = playerUnit("farmer");
    ASSERT_NE(farmer, nullptr);
    playerControler* selector = scene->findFirst<playerControler>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(findButton(*scene, "work"), nullptr);  // the control panel waits for a unit

    PhysicsWorld::of(engine).tap(farmer->transform().position() + Vec2{0, 0.8f});
    engine.frame(20'000);
    ASSERT_EQ(selector->held(), farmer);
    Joystick* stick = scene->findFirst<Joystick>();
    ASSERT_NE(stick, nullptr);
    const Vec2 before = farmer->transform().position();
    stick->setDirection({0, -1});
    engine.runFrames(50);
    EXPECT_LT(farmer->transform().position().y, before.y - 0.5f);
    stick->release();
    EXPECT_TRUE(press("work"));
    EXPECT_TRUE(farmer->getComponent<farming>()->animator->GetBool("work"));
    EXPECT_TRUE(press("removeControl"));
    EXPECT_TRUE(selector->isAvailable);
    EXPECT_FALSE(farmer->getComponent<farming>()->isControl);
}

TEST_F(DuelSceneTest, AShopPackAndABoostTakeEffect) {
    keys::set(engine.settings(), keys::coin, 1000);
    open();
    colletion* ledger = scene->findFirst<colletion>();
    ASSERT_NE(ledger, nullptr);
    const float food = ledger->food;
    EXPECT_EQ(findButton(*scene, "addFood", "250"), nullptr);  // inside the closed shop
    GameObject* shop = scene->findObject("shop");
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->getComponent<Button>()->press());
    EXPECT_TRUE(press("addFood", "250"));
    EXPECT_FLOAT_EQ(ledger->food, food + 1000);
    EXPECT_FLOAT_EQ(ledger->coin, 750);
    EXPECT_TRUE(scene->findObject("fruit"));

    spondAll* hub = scene->findFirst<spondAll>();
    EXPECT_TRUE(press("speedFarmer"));
    EXPECT_TRUE(hub->Farmersp->speed);
    EXPECT_EQ(ledger->farmerspeed, 0);
    engine.frame(20'000);
    GameObject* button =
        findButton(*scene, "speedFarmer")->gameObject().transform().find("boost count");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getComponent<Text>()->text, "0");
}

TEST_F(DuelSceneTest, AWinAdvancesTheDuelLevelThatTheNextDuelReads) {
    open();
    levelManage* level = scene->findFirst<levelManage>();
    for (const Ref<GameObject>& h : level->enemyHome) h->setActive(false);
    engine.frame(20'000);
    EXPECT_TRUE(level->win);
    EXPECT_EQ(keys::get(engine.settings(), keys::duallevel), 2);
}

}  // namespace
}  // namespace village
