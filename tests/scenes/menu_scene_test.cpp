// The menu as a home: every panel opens from its button and closes again, every control has a key
// and clicks, and a player's purchases go through the panels' buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio_ui/audioManage.h"
#include "core/colletion.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"
#include "scenes/menu_kit.h"
#include "scenes/menu_layout.h"
#include "scenes/registry.h"

namespace village {
namespace {

class MenuSceneTest : public ::testing::Test {
  protected:
    void SetUp() override { DebugLog::setCapture(&log); }
    void TearDown() override { DebugLog::setCapture(nullptr); }

    // Boots into the menu, as the game does, so the sound manager is there.
    void open() {
        std::string error;
        ASSERT_TRUE(registerScenes(engine.loader(), VILLAGE_DATA_DIR, &error)) << error;
        engine.loader().load(0);
        for (int i = 0; i < 100 && engine.activeSceneIndex() != 1; ++i) engine.frame(20'000);
        ASSERT_EQ(engine.activeSceneIndex(), 1);
        engine.runFrames(2);
    }
    // Presses the shown button that runs `op` with `arg`, then lets a frame pass.
    bool press(const char* op, const std::string& arg = "") {
        Button* b = findButton(engine.scene(), op, arg);
        if (!b || !b->press()) return false;
        engine.frame(20'000);
        return true;
    }
    bool shown(const char* name) {
        GameObject* o = engine.scene().findObject(name, true);
        return o && o->activeInHierarchy();
    }
    int clicks() const { return static_cast<int>(std::count(log.begin(), log.end(), "click")); }

    Engine engine;
    std::vector<std::string> log;
};

TEST_F(MenuSceneTest, EveryPanelOpensAndClosesAndEveryControlHasAKey) {
    engine.settings().setInt("level", 3);
    open();
    const auto caption = [&](const char* button) {
        return engine.scene().findObject(button)->transform().find("level")->getComponent<Text>()->text;
    };
    EXPECT_EQ(caption("campaign"), "LEVEL 3");
    EXPECT_EQ(caption("duel"), "LEVEL 1");
    for (const char* panel : {"upgrades", "shop", "skins", "daily", "wheel"}) {
        SCOPED_TRACE(panel);
        const std::string root = std::string(panel) + " panel";
        EXPECT_FALSE(shown(root.c_str()));
        const int before = clicks();
        ASSERT_TRUE(press("openPanel", panel));
        EXPECT_TRUE(shown(root.c_str()));
        EXPECT_GT(clicks(), before);
        GameObject* screen = engine.scene().findObject(root);
        for (Button* b : engine.scene().findAll<Button>()) {
            if (!b->gameObject().transform().isChildOf(*screen)) continue;
            EXPECT_FALSE(b->shortcut.empty()) << b->gameObject().name << " " << b->actionName;
        }
        ASSERT_TRUE(press("closePanel", panel));
        EXPECT_FALSE(shown(root.c_str()));
        // Asked once the panel is closed: a side panel hides the home's buttons behind its picture.
        Button* opener = findButton(engine.scene(), "openPanel", panel);
        ASSERT_NE(opener, nullptr);
        EXPECT_FALSE(opener->shortcut.empty());
    }
}

// The skin preview and the wheel are drawn in the world, under every widget: while their panel is
// up no widget of the home may stand over them, and closing the panel brings the home back.
TEST_F(MenuSceneTest, ASidePanelsPictureIsNotCoveredByTheHome) {
    open();
    std::string error;
    const auto layout = loadMenuLayout(VILLAGE_DATA_DIR "/menu.json", &error);
    ASSERT_TRUE(layout) << error;
    const RectLayout& stage = layout->stage;
    const auto meets = [&](const RectLayout& r) {
        return r.position.x < stage.position.x + stage.size.x &&
               stage.position.x < r.position.x + r.size.x &&
               r.position.y < stage.position.y + stage.size.y &&
               stage.position.y < r.position.y + r.size.y;
    };
    const std::size_t homeWidgets = engine.scene().findAll<Widget>().size();
    for (const char* panel : {"skins", "wheel"}) {
        SCOPED_TRACE(panel);
        ASSERT_TRUE(press("openPanel", panel));
        GameObject* screen = engine.scene().findObject(std::string(panel) + " panel");
        ASSERT_NE(screen, nullptr);
        for (Widget* w : engine.scene().findAll<Widget>()) {
            if (w->gameObject().transform().isChildOf(*screen) || &w->gameObject() == screen)
                continue;
            EXPECT_FALSE(meets(w->rect)) << w->gameObject().name << " stands over the picture";
        }
        EXPECT_FALSE(shown("skins"));  // the home's SKINS button is left of the panel
        ASSERT_TRUE(press("closePanel", panel));
        EXPECT_TRUE(shown("skins"));
        EXPECT_EQ(engine.scene().findAll<Widget>().size(), homeWidgets);
    }
}

TEST_F(MenuSceneTest, APlayerBuysThroughThePanels) {
    engine.settings().setInt("gems", 200);
    engine.settings().setInt("upgrade", 2);
    open();
    colletion* wallet = engine.scene().findFirst<colletion>();
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(engine.scene().findObject("points")->getComponent<Text>()->text, "2");

    ASSERT_TRUE(press("openPanel", "upgrades"));
    ASSERT_TRUE(press("click", "swordDamage"));
    ASSERT_TRUE(press("upgradeType"));
    EXPECT_EQ(engine.settings().getFloat("swordDamage", 0), 25);
    ASSERT_TRUE(press("closePanel", "upgrades"));

    ASSERT_TRUE(press("openPanel", "shop"));
    ASSERT_TRUE(press("select", "SWORD"));
    ASSERT_TRUE(press("buy", "offer"));
    EXPECT_EQ(engine.settings().getInt("swordspeed", -1), 1);
    EXPECT_TRUE(shown("message panel"));
    EXPECT_EQ(engine.scene().findObject("message")->getComponent<Text>()->text, "Purchase Complete");
    ASSERT_TRUE(press("ok", "message"));
    EXPECT_FALSE(shown("message panel"));
    ASSERT_TRUE(press("closePanel", "shop"));

    ASSERT_TRUE(press("openPanel", "skins"));
    ASSERT_TRUE(press("tab", "swordskin"));
    EXPECT_FALSE(press("buy", "swordskin"));  // nothing previewed: no buy button
    ASSERT_TRUE(press("choice", "swordskin 2"));
    ASSERT_TRUE(press("buy", "swordskin"));
    EXPECT_EQ(engine.settings().getInt("swordskin", -1), 2);
    EXPECT_EQ(engine.settings().getString("swordskinstr", ""), "0,2");
    EXPECT_EQ(wallet->getGems(), 200 - 20 - 100);
    EXPECT_EQ(engine.scene().findObject("gems")->getComponent<Text>()->text, "80");
}

// Everything on the menu's home side by side, with the places other features take filled: no
// two pieces overlap, all are on screen, every button answers a key and is big enough to hit.
// The layout is the same at every window size (the picture is letterboxed to 16:9).
TEST_F(MenuSceneTest, TheHomeHoldsEveryButtonWithoutOverlaps) {
    open();
    std::string error;
    const auto layout = loadMenuLayout(VILLAGE_DATA_DIR "/menu.json", &error);
    ASSERT_TRUE(layout) << error;
    Scene& scene = engine.scene();
    for (std::size_t i = 0; i < layout->extraButtons.size(); ++i) {
        const RectLayout at = menuExtraSlot(*layout, i);
        bool taken = false;
        for (Button* b : scene.findAll<Button>())
            taken = taken || (b->rect.position == at.position && b->rect.size == at.size);
        if (!taken)
            menuButton(scene, "extra " + std::to_string(i), at, "EXTRA", "F" + std::to_string(i + 1),
                       nullptr, "extra", std::to_string(i), {});
    }
    engine.frame(20'000);

    struct Piece {
        std::string name;
        RectLayout box;
    };
    std::vector<Piece> pieces;
    for (const auto& obj : scene.objects()) {
        if (!obj || obj->transform().parent() || !obj->activeInHierarchy()) continue;
        bool any = false;
        RectLayout box;
        std::vector<Widget*> widgets;
        obj->getComponentsInChildren(widgets);
        for (Widget* w : widgets) {
            const RectLayout r = w->rect;
            if (!(r.size.x > 0 && r.size.y > 0)) continue;
            if (!any) {
                box = r;
                any = true;
                continue;
            }
            const Vec2 lo{std::min(box.position.x, r.position.x), std::min(box.position.y, r.position.y)};
            const Vec2 hi{std::max(box.position.x + box.size.x, r.position.x + r.size.x),
                          std::max(box.position.y + box.size.y, r.position.y + r.size.y)};
            box = {lo, hi - lo};
        }
        if (any) pieces.push_back({obj->name, box});
    }
    ASSERT_GT(pieces.size(), 20u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const RectLayout& a = pieces[i].box;
        EXPECT_TRUE(a.position.x >= 0 && a.position.y >= 0 && a.position.x + a.size.x <= 1920 &&
                    a.position.y + a.size.y <= 1080)
            << pieces[i].name;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const RectLayout& b = pieces[j].box;
            const bool overlap = a.position.x < b.position.x + b.size.x &&
                                 b.position.x < a.position.x + a.size.x &&
                                 a.position.y < b.position.y + b.size.y &&
                                 b.position.y < a.position.y + a.size.y;
            EXPECT_FALSE(overlap) << pieces[i].name << " and " << pieces[j].name;
        }
    }
    for (Button* b : scene.findAll<Button>()) {
        EXPECT_FALSE(b->shortcut.empty()) << b->gameObject().name;
        EXPECT_GE(b->rect.size.y, 70) << b->gameObject().name;
    }
}

}  // namespace
}  // namespace village
