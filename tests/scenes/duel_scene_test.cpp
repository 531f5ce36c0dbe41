// The duel scene as the menu opens it: both villages, the computer's player, and the player's
// direct control, shop and boosts in it.
#include "scenes/duel_scene.h"

#include <gtest/gtest.h>

#include "combat/fighter.h"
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
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"
#include "scenes/side_colours.h"
#include "workers/farming.h"
#include "workers/health.h"
#include "workers/movement.h"

namespace village {
namespace {

// Reaches the duel through the menu, so that the way into it is tested along with the scene, and
// keeps the manager that ties the two villages together. Settings such as the duel level or the
// coins have to be stored before open() is called.
class DuelSceneTest : public ::testing::Test {
  protected:
    // Boots into the menu and presses its duel button.
    void open() {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
        engine.loader().load(0);
        engine.frame(20'000);
        // The first scene passes on to the menu by itself after a while. The wait is limited to 50
        // frames, so a loader that gets stuck fails the check below instead of hanging.
        for (int i = 0; i < 50 && engine.activeSceneIndex() != 1; ++i) engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), 1);
        engine.frame(20'000);
        // The button's argument is 2 although the duel is scene 3, so the tests wait for the scene
        // index and do not derive it from the argument.
        Button* duel = findButton(engine.scene(), "levelLoad", "2");
        ASSERT_NE(duel, nullptr);
        ASSERT_TRUE(duel->press());
        for (int i = 0; i < 200 && engine.activeSceneIndex() != 3; ++i) engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), 3);
        engine.runFrames(5);
        // The menu's scene is replaced by the load, so the pointer may only be taken once the duel
        // is active.
        scene = &engine.scene();
        manager = scene->findFirst<dualModeManage>();
        ASSERT_NE(manager, nullptr);
    }

    GameObject* playerUnit(const char* figure) const {
        for (const auto& o : scene->objects()) {
            // Both villages use the same figures, so the name alone could give one of the
            // computer's units; the tag tells the sides apart.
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
    // The tests below take the first hub in the scene to be the player's, and this check holds
    // that order in place.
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
    // The two armies mirror each other: the people of one are the targets of the other, in the
    // same order. A unit that is registered on one side only could not be fought properly.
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
        // At duel level 4 this comes to 120.
        EXPECT_FLOAT_EQ(unit->getComponent<health>()->healthAmount, 5 * 4 + 100);
        // The computer's people wear the other side's colours; the player's keep their own.
        std::vector<SpriteRenderer*> parts;
        unit->getComponentsInChildren(parts, true);
        ASSERT_FALSE(parts.empty());
        // A sprite without the mark also fails here: find gives npos and substr then throws.
        for (const SpriteRenderer* r : parts)
            EXPECT_EQ(r->sprite.substr(r->sprite.find('@')), "@enemy");
    }
    for (const Ref<GameObject>& r : mine->people) {
        std::vector<SpriteRenderer*> parts;
        r->getComponentsInChildren(parts, true);
        for (const SpriteRenderer* p : parts) EXPECT_EQ(p->sprite.find('@'), std::string::npos);
    }
    // The number of a bought look is dropped before the mark is added, so "sword.body.2" uses the
    // same enemy picture as the plain body, while "cat.body" has no number and keeps its whole
    // name.
    EXPECT_EQ(inPalette("sword.body.2", "enemy"), "sword.body@enemy");  // bought looks too
    EXPECT_EQ(inPalette("cat.body", "enemy"), "cat.body@enemy");
}

TEST_F(DuelSceneTest, ATappedFarmerWalksWithTheJoystickAndWorksWithTheActionButton) {
    open();
    GameObject* farmer = playerUnit("farmer");
    ASSERT_NE(farmer, nullptr);
    playerControler* selector = scene->findFirst<playerControler>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(findButton(*scene, "work"), nullptr);  // the control panel waits for a unit

    // The finger lands 0.8 above the unit's position, on its body. The tap goes through the
    // physics world, so picking the unit is tested as well as selecting it.
    PhysicsWorld::of(engine).tap(farmer->transform().position() + Vec2{0, 0.8f});
    engine.frame(20'000);
    ASSERT_EQ(selector->held(), farmer);
    Joystick* stick = scene->findFirst<Joystick>();
    ASSERT_NE(stick, nullptr);
    // The place is copied before the stick moves, because the farmer may have walked since the
    // scene opened.
    const Vec2 before = farmer->transform().position();
    stick->setDirection({0, -1});
    engine.runFrames(50);
    EXPECT_LT(farmer->transform().position().y, before.y - 0.5f);
    // The stick is let go first, so that the farmer stands still when told to work.
    stick->release();
    EXPECT_TRUE(press("work"));
    EXPECT_TRUE(farmer->getComponent<farming>()->animator->GetBool("work"));
    EXPECT_TRUE(press("removeControl"));
    // Letting go has to free both sides: the selector for the next tap, and the farmer for its own
    // routine.
    EXPECT_TRUE(selector->isAvailable);
    EXPECT_FALSE(farmer->getComponent<farming>()->isControl);
}

TEST_F(DuelSceneTest, AShopPackAndABoostTakeEffect) {
    keys::set(engine.settings(), keys::coin, 1000);
    open();
    colletion* ledger = scene->findFirst<colletion>();
    ASSERT_NE(ledger, nullptr);
    // The food is read just before the purchase, since the village may already have gathered some.
    const float food = ledger->food;
    EXPECT_EQ(findButton(*scene, "addFood", "250"), nullptr);  // inside the closed shop
    GameObject* shop = scene->findObject("shop");
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->getComponent<Button>()->press());
    EXPECT_TRUE(press("addFood", "250"));
    EXPECT_FLOAT_EQ(ledger->food, food + 1000);
    // The pack costs 250 of the 1000 coins stored before the scene was opened.
    EXPECT_FLOAT_EQ(ledger->coin, 750);
    EXPECT_TRUE(scene->findObject("fruit"));

    spondAll* hub = scene->findFirst<spondAll>();
    EXPECT_TRUE(press("speedFarmer"));
    EXPECT_TRUE(hub->Farmersp->speed);
    // A fresh profile owns one farmer boost, so using it leaves none.
    EXPECT_EQ(ledger->farmerspeed, 0);
    // The number on the button is brought up to date during a frame, after the ledger has changed.
    engine.frame(20'000);
    GameObject* button =
        findButton(*scene, "speedFarmer")->gameObject().transform().find("boost count");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getComponent<Text>()->text, "0");
}

TEST_F(DuelSceneTest, AWinAdvancesTheDuelLevelAndNextLevelPlaysIt) {
    open();
    levelManage* level = scene->findFirst<levelManage>();
    // Homes that are no longer active count as destroyed, which wins the duel without playing out
    // a fight.
    for (const Ref<GameObject>& h : level->enemyHome) h->setActive(false);
    engine.frame(20'000);
    EXPECT_TRUE(level->win);
    EXPECT_EQ(keys::get(engine.settings(), keys::duallevel), 2);

    ASSERT_TRUE(press("nextLevel"));
    // The next duel has the same scene index, so the index cannot show that the load has happened.
    // The address of the old scene is kept only for comparison and is not read through.
    const Scene* won = scene;
    for (int i = 0; i < 200 && &engine.scene() == won; ++i) engine.frame(20'000);
    engine.runFrames(2);
    EXPECT_EQ(engine.activeSceneIndex(), 3) << "the next duel, not the campaign";
    GameObject* caption = engine.scene().findObject("level caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getComponent<Text>()->text, "DUEL 2");
}

// Only the player's own units answer a tap: the computer's fighters and gatherers keep to their
// routines and the selector stays free.
TEST_F(DuelSceneTest, ATapNeverTakesOneOfTheComputersUnits) {
    open();
    // The computer starts with gatherers alone, so a sword is ordered for it and given 300 frames
    // to appear; otherwise no fighter would be tried.
    manager->spondAllenemy->spondDualMode("s");
    engine.runFrames(300);
    playerControler* selector = scene->findFirst<playerControler>();
    ASSERT_NE(selector, nullptr);
    int tried = 0;
    for (const Ref<GameObject>& r : manager->enemyenemy->people) {
        GameObject* unit = r.get();
        // The list may still hold units that have died or been switched off, and those cannot be
        // tapped.
        if (!unit || !unit->activeInHierarchy()) continue;
        // Out on open ground, where nothing else lies under the finger.
        unit->transform().setPosition({1.5f * static_cast<float>(tried), 0.5f});
        // The physics world needs a frame to take in the new position before anything is picked
        // there.
        engine.frame(20'000);
        const Vec2 finger = unit->transform().position() + Vec2{0, 0.8f};
        // Without this check a tap that hit nothing would also leave the selector free, and the
        // test would pass without proving anything.
        ASSERT_EQ(PhysicsWorld::of(engine).pick(finger), unit);
        ++tried;
        PhysicsWorld::of(engine).tap(finger);
        engine.frame(20'000);
        EXPECT_TRUE(selector->isAvailable) << unit->name;
        // Gatherers have no fighter part, so for them the free selector is the whole check.
        if (auto* f = unit->getComponent<fighter>()) {
            EXPECT_FALSE(f->isControl) << unit->name;
        }
    }
    // This guards the loop itself: with every unit skipped, none of the checks inside it would
    // have run.
    EXPECT_GE(tried, 4) << "three start units and a sword";
}

TEST_F(DuelSceneTest, ASteeredGathererPaysInAtItsOwnHome) {
    open();
    GameObject* farmer = playerUnit("farmer");
    ASSERT_NE(farmer, nullptr);
    // The farmer has to be held while it pays in, because this is about a steered gatherer and not
    // one on its own round.
    PhysicsWorld::of(engine).tap(farmer->transform().position() + Vec2{0, 0.8f});
    engine.frame(20'000);
    ASSERT_EQ(scene->findFirst<playerControler>()->held(), farmer);
    colletion* ledger = scene->findFirst<colletion>();
    const float food = ledger->food;
    // The load is put in by hand, which spares the test the walk to the field and the work there.
    farmer->getComponent<farming>()->amount = 120;
    GameObject* home = scene->findFirst<levelManage>()->playerHome[0].get();
    ASSERT_NE(home, nullptr);
    farmer->transform().setPosition(home->transform().position() + Vec2{0, 0.5f});
    // Five frames beside the home would show a load paid in twice: the ledger must gain exactly
    // 120, and the bag must be empty.
    engine.runFrames(5);
    EXPECT_FLOAT_EQ(ledger->food, food + 120);
    EXPECT_FLOAT_EQ(farmer->getComponent<farming>()->amount, 0);
}

}  // namespace
}  // namespace village
