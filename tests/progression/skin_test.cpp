// Skins: the shop panel's owned set and selection, previews, purchases, tabs, and the looks the
// level's units put on.
#include "progression/skin.h"

#include "platform/render/sprite_renderer.h"
#include "progression/SkinButton.h"
#include "progression/charactorSelect.h"
#include "progression/menu_fixture.h"
#include "progression/skinGame.h"
#include "progression/skintype.h"
#include "workers/sorttingOrder.h"

namespace village {
namespace {

// A look's index is its position here, and index 0 is the plain look, whose name has no number.
const std::vector<std::string> kLooks{"farmer.body", "farmer.body.1", "farmer.body.2",
                                      "farmer.body.3"};

class SkinTest : public MenuTest {
  protected:
    // A panel of four looks of `key`, each 50 gems more than the last, with a preview part.
    skin& panel(const std::string& key, GameObject* parent = nullptr) {
        // The panel is only built here, not started. Callers set the stored selection and owned
        // list first and call run() afterwards, because the panel reads them when it starts.
        GameObject& root = object("panel", parent);
        GameObject& preview = object("preview body", &root);
        preview.addComponent<SpriteRenderer>().sprite = kLooks[0];
        auto& part = preview.addComponent<skintype>();
        part.allskin = kLooks;
        // The part gets the renderer of its own preview object, so shown() can read the look from
        // the sprite name.
        part.sprite = preview.getComponent<SpriteRenderer>();
        std::vector<Ref<SkinButton>> choices;
        for (int i = 0; i < 4; ++i) {
            GameObject& o = object("choice", &root);
            auto& c = o.addComponent<SkinButton>();
            // Prices are 0, 50, 100 and 150 for looks 0 to 3.
            c.index = i;
            c.price = 50 * i;
            c.details = "look@" + std::to_string(i);
            c.checkmark = &object("check", &o);
            c.unlockskin = &object("lock", &o);
            choices.emplace_back(&c);
        }
        // Created after its choices, so it starts after them.
        auto& p = root.addComponent<skin>();
        // The key names two settings: the key itself holds the selected index, and the key with
        // "str" added holds the owned list, such as "0,2".
        p.type = key;
        p.skintypes.emplace_back(&part);
        p.skinButton = choices;
        p.buybtton = &object("buy", &root);
        p.details = &label("details", &root);
        return p;
    }
    static bool checked(const skin& p, int i) { return p.skinButton[i]->checkmark->activeSelf(); }
    // The object called unlockskin is the one shown while a look is locked. Both the flag and the
    // object must agree, so a choice whose flag and picture differ does not count as locked.
    static bool locked(const skin& p, int i) {
        return p.skinButton[i]->lockskin && p.skinButton[i]->unlockskin->activeSelf();
    }
    static const std::string& shown(const skin& p) {
        return p.skintypes[0]->sprite->sprite;
    }
};

TEST_F(SkinTest, AFreshInstallOwnsOnlyThePlainLook) {
    newMenu();
    skin& p = panel("farmerskin");
    run();
    // The plain look is owned in memory only; no list is written to the settings until something
    // is bought.
    EXPECT_EQ(p.unlockstring, "0");
    EXPECT_FALSE(settings().has("farmerskinstr"));
    EXPECT_EQ(p.index, 0);
    EXPECT_TRUE(checked(p, 0));
    EXPECT_FALSE(locked(p, 0));
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(locked(p, i));
        EXPECT_FALSE(checked(p, i));
    }
    EXPECT_FALSE(p.buybtton->activeSelf());
    EXPECT_EQ(shown(p), "farmer.body");
}

TEST_F(SkinTest, PreviewThenBuySelectsTheBoughtLookAndKeepsTheList) {
    settings().setInt("gems", 120);
    newMenu();
    skin& p = panel("farmerskin");
    run();
    p.skinButton[2]->click();  // locked: a preview
    EXPECT_TRUE(p.buybtton->activeSelf());
    EXPECT_EQ(shown(p), "farmer.body.2");
    EXPECT_TRUE(checked(p, 0));
    // A preview changes the picture but neither the check mark nor the stored selection. The
    // default of -1 tells a stored 0 from a missing value.
    EXPECT_EQ(settings().getInt("farmerskin", -1), 0);
    // The '@' in the details is shown as a space and a line break, so "look@2" becomes two lines.
    EXPECT_EQ(p.details->text, "look \n2");

    // Look 2 costs 100 of the 120 gems. The purchase adds it to the list, selects it, stores the
    // selection and hides the buy button.
    p.buy();
    EXPECT_EQ(ledger->getGems(), 20);
    EXPECT_EQ(settings().getString("farmerskinstr", ""), "0,2");
    EXPECT_EQ(settings().getInt("farmerskin", -1), 2);
    EXPECT_FALSE(p.buybtton->activeSelf());
    EXPECT_TRUE(checked(p, 2));
    EXPECT_FALSE(checked(p, 0));

    // Too few gems for look 3: the preview stays and nothing is paid.
    p.skinButton[3]->click();
    // Look 3 costs 150 and 20 gems are left, so the purchase is refused and the button stays for
    // another try.
    p.buy();
    EXPECT_EQ(ledger->getGems(), 20);
    EXPECT_TRUE(p.buybtton->activeSelf());
    EXPECT_EQ(shown(p), "farmer.body.3");

    // Tapping an owned look during a preview selects it.
    p.skinButton[0]->click();
    EXPECT_FALSE(p.buybtton->activeSelf());
    EXPECT_EQ(settings().getInt("farmerskin", -1), 0);
    EXPECT_EQ(shown(p), "farmer.body");

    // The next start reads what was saved.
    settings().setInt("farmerskin", 2);
    // A new scene over the same settings stands for a restart. The list "0,2" saved by the
    // purchase has to unlock look 2 and leave look 1 locked.
    newMenu();
    skin& again = panel("farmerskin");
    run();
    EXPECT_FALSE(locked(again, 2));
    EXPECT_TRUE(locked(again, 1));
    EXPECT_TRUE(checked(again, 2));
}

// Reading is forgiving but saving is strict: an unusable entry is skipped, a selection outside 0
// to 3 falls back to look 0, and the stored list stays as it was, character for character.
TEST_F(SkinTest, DamagedListsAndSelectionsReadAsThePlainLookAndKeepWhatTheyName) {
    struct Case {
        const char* list;
        int selected;
        int expectIndex;
        std::vector<int> owned;
    } cases[] = {
        {"0,x,2", 2, 2, {0, 2}},   // a word in the list: skipped, look 2 kept
        {"0,9", 0, 0, {0}},        // an index past the looks
        {"garbage", 0, 0, {0}},    // nothing readable: the plain look is still owned
        {"0,1", 7, 0, {0, 1}},     // a selection past the looks
        {"0,3", -2, 0, {0, 3}},    // a negative selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        settings().setString("spearskinstr", c.list);
        settings().setInt("spearskin", c.selected);
        // The capture collects lines across the cases, so without clearing it an earlier case's
        // message would satisfy the check for the key below.
        log.clear();
        newMenu();
        skin& p = panel("spearskin");
        run();
        EXPECT_EQ(p.index, c.expectIndex);
        for (int i = 0; i < 4; ++i) {
            const bool own = std::find(c.owned.begin(), c.owned.end(), i) != c.owned.end();
            // lockskin is true for a locked look, hence the negation before comparing it with
            // ownership.
            EXPECT_EQ(!p.skinButton[i]->lockskin, own) << "look " << i;
        }
        EXPECT_TRUE(logged("spearskin"));
        // What the list named is never rewritten away.
        EXPECT_EQ(settings().getString("spearskinstr", ""), c.list);
    }
}

TEST_F(SkinTest, SwitchingTabsUndoesAPreviewLeftOnThePanel) {
    newMenu();
    auto& tabs = object("tabs").addComponent<charactorSelect>();
    GameObject& farmers = object("farmers");
    GameObject& miners = object("miners");
    // Each panel sits under its tab's object, so hiding the tab hides the panel with it. The
    // preview still has to be undone, or it would be there when the tab is shown again.
    skin& farmer = panel("farmerskin", &farmers);
    skin& miner = panel("minerskin", &miners);
    tabs.charactors = {&farmers, &miners};
    run();
    // Tells the tabs which panel is open, so that the later call with the miner's panel can put
    // the farmer's preview back.
    tabs.resetskin(&farmer);
    farmer.skinButton[1]->click();
    EXPECT_EQ(shown(farmer), "farmer.body.1");
    tabs.resetskin(&miner);
    // Tabs are picked by position in charactors, so 1 is the miners.
    tabs.select(1);
    EXPECT_EQ(shown(farmer), "farmer.body");
    EXPECT_FALSE(farmer.buybtton->activeSelf());
    EXPECT_FALSE(farmers.activeSelf());
    EXPECT_TRUE(miners.activeSelf());
}

class SkinGameTest : public MenuTest {
  protected:
    // A unit template of two parts wearing the kind's looks, and a shown copy of it.
    GameObject& unit(const std::string& key) {
        // The template stays inactive and only its copy is shown. The building is finished before
        // copying, and the frame after activation lets the copy start and put its look on; sprites
        // read before that frame could still be the plain ones.
        GameObject& t = object("farmer");
        auto& wear = t.addComponent<skinGame>();
        wear.type = key;
        for (const char* name : {"body", "head"}) {
            GameObject& p = object(name, &t);
            auto& r = p.addComponent<SpriteRenderer>();
            r.sprite = std::string("farmer.") + name;
            p.addComponent<sorttingOrder>();
            auto& part = p.addComponent<skintype>();
            part.sprite = &r;
            // Look 0 adds nothing to the name and the others add their number, so the head gets
            // "farmer.head", "farmer.head.1" and so on up to 3.
            for (int i = 0; i < 4; ++i)
                part.allskin.push_back(r.sprite + (i ? "." + std::to_string(i) : ""));
            wear.skintypes.emplace_back(&part);
        }
        t.setActive(false);
        engine.scene().finishBuilding();
        GameObject& copy = engine.scene().instantiate(t);
        copy.setActive(true);
        frame();
        return copy;
    }
    // The name must be that of a child of the unit, "body" or "head", because the result of find()
    // is used without a check.
    static std::string part(GameObject& u, const char* name) {
        return u.transform().find(name)->getComponent<SpriteRenderer>()->sprite;
    }
};

// Looks run from 0 to 3, so 3 is the last good value, while 4 and -1 fall just outside on either
// side. Those two must show the plain look on both parts and leave a log line.
TEST_F(SkinGameTest, UnitsWearTheSelectedLookAndDamagedOnesThePlainLook) {
    struct Case {
        int stored;
        const char* body;
        const char* head;
        bool logs;
    } cases[] = {{0, "farmer.body", "farmer.head", false},
                 {2, "farmer.body.2", "farmer.head.2", false},
                 {3, "farmer.body.3", "farmer.head.3", false},
                 {4, "farmer.body", "farmer.head", true},
                 {-1, "farmer.body", "farmer.head", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().setInt("farmerskin", c.stored);
        log.clear();
        engine.newScene(2, "level");
        GameObject& u = unit("farmerskin");
        EXPECT_EQ(part(u, "body"), c.body);
        EXPECT_EQ(part(u, "head"), c.head);
        EXPECT_EQ(logged("farmerskin"), c.logs);
        auto* wear = u.getComponent<skinGame>();
        // Stops the test if the count is wrong, so the indexing below stays within the list. The
        // two entries belong to the body and the head.
        ASSERT_EQ(wear->sorttingOrders.size(), 2u);
        EXPECT_TRUE(wear->sorttingOrders[0]);
    }
}

}  // namespace
}  // namespace village
