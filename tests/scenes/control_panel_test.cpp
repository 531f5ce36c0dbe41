// The control panel as the level builds it: what shows which unit is held, the shop's keys and
// pictures, the shop's prices from a scene file, the open shop holding the game still, and the
// boosts that take no press with none stored.
#include "scenes/control_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "combat/fighter.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "core/colletion.h"
#include "control/controler.h"
#include "core/keys.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "scenes/registry.h"
#include "workers/gatherer.h"

namespace village {
namespace {

// Opens a level from its data files and reaches its parts by button operation, object name or unit
// kind.
class ControlPanelTest : public ::testing::Test {
  protected:
    // The loader changes scenes during a frame, so the scene is fetched after it, and two more
    // frames let the panel settle. The data folder can be replaced so that a test can edit the
    // files.
    void open(int index, const std::string& dataDir = VILLAGE_DATA_DIR) {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), dataDir, &error)) << error;
        engine.loader().load(index);
        engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), index);
        scene = &engine.scene();
        engine.runFrames(2);
    }
    GameObject* firstUnit(const char* kind) const {
        for (spond* s : scene->findAll<spond>()) {
            // A spawner that has no people yet is passed over, so the search goes on to another
            // one of the same kind.
            if (s->kindName() == kind && !s->people.empty()) return s->people.front().get();
        }
        return nullptr;
    }
    static GameObject* child(GameObject& unit, const char* name) {
        return unit.transform().find(name);
    }
    // Gives false both when no visible button has this operation and when the button refuses the
    // press.
    bool press(const char* op, const char* arg = "") const {
        Button* b = findButton(*scene, op, arg);
        return b && b->press();
    }
    Button& named(const char* name) const {
        // The search includes hidden objects, unlike findButton, so the name must exist: there is
        // no check for a missing one.
        return *scene->findObject(name, true)->getComponent<Button>();
    }

    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(ControlPanelTest, TheHeldUnitShowsItsMarkerAndAHeldGathererItsLoad) {
    open(2);
    GameObject* farmer = firstUnit("f");
    ASSERT_NE(farmer, nullptr);
    GameObject* marker = child(*farmer, "held marker");
    GameObject* bar = child(*farmer, "load bar");
    ASSERT_TRUE(marker && bar);
    EXPECT_EQ(marker->getComponent<SpriteRenderer>()->sprite, "marker");
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(bar->activeSelf());

    auto* bag = farmer->getComponent<Gatherer>();
    // The load is set before the tap so that the bar has something to show as soon as it appears.
    bag->amount = 150;
    farmer->getComponent<controler>()->onTap();
    engine.frame(20'000);
    EXPECT_TRUE(marker->activeInHierarchy());
    EXPECT_TRUE(bar->activeInHierarchy());
    const Slider* load = bar->getComponent<Slider>();
    // The bar shows the load as a share of what this gatherer can carry, so the expected value
    // follows maxAmount if that is changed.
    EXPECT_FLOAT_EQ(load->normalizedValue(), 150 / bag->maxAmount);
    EXPECT_FALSE(load->valueColors) << "a load is not a health bar";

    ASSERT_TRUE(press("removeControl"));
    engine.frame(20'000);
    EXPECT_FALSE(marker->activeInHierarchy());
    EXPECT_FALSE(bar->activeInHierarchy());

    // Every kind's template carries the marker; a fighter's has no load bar.
    for (spond* s : scene->findAll<spond>(true)) {
        // The templates are checked as well as a living unit, because later units are copied from
        // them and would lack whatever the template lacks.
        GameObject* t = s->workers.get();
        ASSERT_NE(t, nullptr);
        if (!t->getComponent<controler>()) continue;  // the computer's, in a duel
        SCOPED_TRACE(s->kindName());
        ASSERT_NE(child(*t, "held marker"), nullptr);
        if (auto* f = t->getComponent<fighter>()) {
            EXPECT_EQ(f->con.get(), child(*t, "held marker"));
            EXPECT_EQ(child(*t, "load bar"), nullptr);
        } else {
            // The gatherer needs the link as well as the child object, since it moves the bar
            // through its own slider field.
            EXPECT_EQ(t->getComponent<Gatherer>()->slider.get(),
                      child(*t, "load bar")->getComponent<Slider>());
        }
    }
}

// A unit copied from the template must point at its own marker. If the copy kept the template's
// reference, tapping the unit would switch on a marker that is not in play.
TEST_F(ControlPanelTest, AHeldFighterShowsItsMarkerUntilLetGo) {
    open(2);
    spond* swords = nullptr;
    // Inactive spawners are searched too, so the swords are found even if theirs is switched off.
    for (spond* s : scene->findAll<spond>(true))
        if (s->kindName() == "s") swords = s;
    ASSERT_NE(swords, nullptr);
    GameObject& sword = scene->instantiate(*swords->workers);
    // The copy is switched on by hand, because this test goes around the training that would bring
    // it into play.
    sword.setActive(true);
    engine.frame(20'000);
    GameObject* marker = child(sword, "held marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(sword.getComponent<fighter>()->con.get(), marker) << "the copy has its own marker";
    EXPECT_FALSE(marker->activeInHierarchy());
    sword.getComponent<controler>()->onTap();
    engine.frame(20'000);
    EXPECT_TRUE(marker->activeInHierarchy());
    ASSERT_TRUE(press("removeControl"));
    engine.frame(20'000);
    EXPECT_FALSE(marker->activeInHierarchy());
}

TEST_F(ControlPanelTest, ShopKeysAreFreeAndThePackPictureGoesAfterAMoment) {
    // The coins are stored before the level opens, so that the ledger starts with enough for the
    // pack.
    keys::set(engine.settings(), keys::coin, 1000);
    open(2);
    // The window keeps F11 for full screen: no button of the level may wait for it.
    for (Button* b : scene->findAll<Button>(true)) EXPECT_NE(b->shortcut, "F11") << b->label;
    std::set<std::string> exchangeKeys;
    for (Button* b : scene->findAll<Button>(true)) {
        if (b->actionName != "addCoin") continue;
        EXPECT_FALSE(b->shortcut.empty());
        // Inserting a key that is already in the set reports false, so two exchange buttons on the
        // same key fail here and the message names the key.
        EXPECT_TRUE(exchangeKeys.insert(b->shortcut).second) << b->shortcut;
    }
    EXPECT_EQ(exchangeKeys.size(), 5u);

    // The packs lie inside the shop and cannot be found until it is open.
    ASSERT_TRUE(scene->findObject("shop")->getComponent<Button>()->press());
    ASSERT_TRUE(press("addFood", "250"));
    GameObject* fruit = scene->findObject("fruit", true);
    ASSERT_NE(fruit, nullptr);
    EXPECT_TRUE(fruit->activeSelf());
    // Real seconds are needed here: the open shop holds play time at zero, so a picture timed by
    // play time would stay until the shop closed.
    engine.runRealSeconds(0.5f);
    EXPECT_TRUE(fruit->activeSelf());
    engine.runRealSeconds(2);
    EXPECT_FALSE(fruit->activeSelf()) << "the picture shows for a moment, not the whole level";
}

// Each price is judged alone: a good one is taken and a missing or bad one keeps its default, so
// {"food": 90} gives 300, 90, 250 and 250. Zero is a valid price, while a negative number, a text,
// a fraction and a number as large as 1e12 are refused. A file part that is not an object gives
// the defaults throughout.
TEST_F(ControlPanelTest, ShopPricesComeFromTheFileAndBadOnesKeepTheirDefault) {
    using nlohmann::json;
    const struct {
        const char* shop;
        ShopPrices want;
    } cases[] = {
        {R"({"speedUp": 500, "food": 100, "stone": 120, "wood": 0})", {500, 100, 120, 0}},
        {R"({"food": 90})", {300, 90, 250, 250}},
        {R"({"food": -5, "stone": "cheap", "wood": 2.5, "speedUp": 1e12})", {}},
        {R"([1, 2])", {}},
        {"null", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shop);
        const ShopPrices p = readShopPrices(json::parse(c.shop));
        EXPECT_FLOAT_EQ(p.speedUp, c.want.speedUp);
        EXPECT_FLOAT_EQ(p.food, c.want.food);
        // The file says "stone" where the code says rock.
        EXPECT_FLOAT_EQ(p.rock, c.want.rock);
        EXPECT_FLOAT_EQ(p.wood, c.want.wood);
    }
}

TEST_F(ControlPanelTest, TheDuelsShopSellsAtTheDuelFilesPrices) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "village-duel-prices-test";
    // A run that was broken off may have left its copy behind, so the folder is cleared before the
    // data is copied in.
    fs::remove_all(dir);
    fs::copy(VILLAGE_DATA_DIR, dir, fs::copy_options::recursive);
    nlohmann::json duel = nlohmann::json::parse(std::ifstream(dir / "duel.json"));
    duel["shop"] = {{"speedUp", 420}, {"food", 110}, {"stone", 120}, {"wood", 130}};
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the scene is opened.
    std::ofstream(dir / "duel.json") << duel.dump();
    setenv("VILLAGE_DATA", dir.c_str(), 1);
    open(3, dir.string());
    // The variable belongs to the whole process and would send later tests to a folder that is
    // deleted on the next line.
    unsetenv("VILLAGE_DATA");
    fs::remove_all(dir);

    const struct {
        const char* operation;
        const char* price;
        const char* caption;
    } offers[] = {{"speedUp", "420", "SPEED x3  420c"},
                  {"addFood", "110", "FOOD 1000  110c"},
                  {"addRock", "120", "STONE 1000  120c"},
                  {"addTree", "130", "WOOD 1000  130c"}};
    ASSERT_TRUE(scene->findObject("shop")->getComponent<Button>()->press());
    for (const auto& o : offers) {
        // The price is the button's argument as well as part of its caption. Finding the button by
        // price checks the first, and the label check below covers the second.
        Button* b = findButton(*scene, o.operation, o.price);
        ASSERT_NE(b, nullptr) << o.operation;
        EXPECT_EQ(b->label, o.caption);
    }
}

TEST_F(ControlPanelTest, TheOpenShopHoldsTheGameAndGivesBackThePaceItFound) {
    open(2);
    colletion* ledger = scene->findFirst<colletion>();
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.5f);
    named("shop").press();
    engine.runFrames(1);
    EXPECT_EQ(engine.time().timeScale(), 0);
    // The clock is read after the frame that follows the press, so only movement during the open
    // shop would change it.
    const float clock = engine.time().time();
    engine.runFrames(20);
    EXPECT_EQ(engine.time().time(), clock) << "nothing moves while the shop is open";

    ledger->addCoin(1000);
    // The bought speed has to replace the pace the shop remembers, not the one in force: applied
    // at once it would start the game behind the open shop, and left out it would be lost when
    // closing gives back 1.5.
    ASSERT_TRUE(named("time speed-up").press());  // bought while open: the pace to go back to
    engine.runFrames(1);
    EXPECT_EQ(engine.time().timeScale(), 0);
    named("close shop").press();
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 3);

    // Opening again must remember the bought pace of 3, and not the 0 that the shop itself sets.
    named("shop").press();
    named("shop").press();  // the shop button closes it too
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 3);
}

TEST_F(ControlPanelTest, ABoostWithNoneStoredTakesNoPress) {
    open(2);
    colletion* ledger = scene->findFirst<colletion>();
    // A fresh profile owns one boost for each gatherer kind and none for the others.
    struct Case {
        const char* button;
        bool pressable;
    } cases[] = {{"FARM", true},   {"WOOD", true}, {"MINE", true},
                 {"SWORD", false}, {"CAT", false}, {"SPAWN", false}};
    for (const Case& c : cases) {
        Button* b = nullptr;
        for (Button* candidate : scene->findAll<Button>()) {
            // Other buttons share these names, so the width of 108 picks out the boost buttons.
            if (candidate->gameObject().name == c.button && candidate->rect.size.x == 108)
                b = candidate;
        }
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_EQ(b->interactable, c.pressable) << c.button;
    }
    ledger->addSwordspeed(1);
    // The button learns of the new boost during a frame, not at the moment it is added to the
    // ledger.
    engine.runFrames(1);
    for (Button* b : scene->findAll<Button>()) {
        if (b->gameObject().name == "SWORD" && b->rect.size.x == 108) {
            EXPECT_TRUE(b->interactable);
        }
    }
}

}  // namespace
}  // namespace village
