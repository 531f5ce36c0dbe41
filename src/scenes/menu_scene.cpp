/*
 * Assembles the whole menu scene from a loaded layout. The wallet and the scene loader come first,
 * because later parts need them: the play buttons are bound to the loader, and the services menu,
 * the upgrade panel and the wheel are given the wallet. The panels are then built hidden, each
 * before the home button that opens it, and the message panel comes last and is handed to the two
 * shops.
 */
#include "control/iapPanel.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "core/load.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "progression/getUpgrade.h"
#include "progression/powerPanel.h"
#include "progression/reward.h"
#include "progression/wheelSpin.h"
#include "scenes/how_to_play.h"
#include "scenes/lobby_button.h"
#include "scenes/menu_panels.h"
#include "scenes/scene_parts.h"
#include "scenes/services_menu.h"
#include "scenes/settings_screen.h"
#include "scenes/sound_switches.h"

namespace village {
namespace {

// Leaves the button without an action, so the caller has to bind one, as playButton does.
Button& addButton(Scene& scene, const char* name, const WidgetLayout& w) {
    Button& b = scene.createObject(name).addComponent<Button>();
    b.rect = w.rect;
    b.label = w.label;
    b.shortcut = w.shortcut;
    return b;
}

// A play button loads its scene; the level it will play shows under its caption.
void playButton(Scene& scene, const char* name, const WidgetLayout& w, load& loader,
                const std::string& levelText) {
    // The loader takes the scene number minus one.
    Button& b = addButton(scene, name, w);
    // A scene number of 2 in the layout is passed as "1". The layout reader refuses numbers below
    // 1, so the argument does not fall below "0".
    b.bind(loader, "levelLoad", std::to_string(w.scene - 1));
    const RectLayout& r = w.rect;
    Text& level = menuLabel(scene, "level", rectAt(r.position.x, r.position.y + r.size.y - 40,
                                                   r.size.x, 32),
                            26, &b.gameObject());
    level.text = levelText;
    level.color = kButtonInk;
}

}  // namespace

void buildMenuScene(Scene& scene, const MenuLayout& layout) {
    colletion& wallet = scene.createObject("wallet").addComponent<colletion>();
    wallet.coinTxt = addLabel(scene, "coins", layout.coins);
    wallet.gemsTxt = addLabel(scene, "gems", layout.gems);
    wallet.upgradeTxt = addLabel(scene, "points", layout.points);
    const RectLayout& points = layout.points.rect;
    menuPicture(scene, "star3", rectAt(points.position.x - 52, points.position.y + 8, 48, 48));

    const LoadingScreen loading = addLoadingScreen(scene, layout);
    load& loader = scene.createObject("loader").addComponent<load>();
    loader.loadingScreen = loading.screen;
    loader.slider = loading.bar;
    loader.text = loading.percent;

    const Settings& settings = scene.engine().settings();
    // The level is read from the settings while the scene is built and stored as plain text, so
    // this caption keeps its value until something sets it again or the scene is rebuilt.
    playButton(scene, "campaign", layout.campaign, loader,
               "LEVEL " + std::to_string(keys::get(settings, keys::level)));
    playButton(scene, "duel", layout.duel, loader,
               "LEVEL " + std::to_string(keys::get(settings, keys::duallevel)));
    addOnlineButton(scene, layout);
    addSoundSwitches(scene, layout.music, layout.sound);
    buildServicesMenu(scene, wallet);

    GameObject& upgrades = buildUpgradePanel(scene, layout, wallet);
    GameObject& shop = buildShopPanel(scene, layout);
    GameObject& skins = buildSkinPanel(scene, layout);
    reward& calendar = buildCalendarPanel(scene, layout);
    wheelSpin& wheel = buildWheelPanel(scene, layout, wallet);
    openButton(scene, "upgrades", layout.upgrades, upgrades);
    openButton(scene, "shop", layout.shop, shop);
    openButton(scene, "skins", layout.skins, skins);
    // The reward component sits on the panel's root, so its game object is the panel to show.
    // open() runs on each opening, after the panel is active; the wheel's loadSpins() below is
    // called the same way.
    openButton(scene, "daily", layout.daily, calendar.gameObject(), [&calendar] { calendar.open(); });
    openButton(scene, "wheel", layout.wheel, wheel.gameObject(), [&wheel] { wheel.loadSpins(); });

    settingsButton(scene, buildSettingsScreen(scene), layout.settings.rect, nullptr,
                   layout.settings.shortcut);
    addHowToPlay(scene, layout);

    // Last, so that it shows over every panel.
    iapPanel& message = buildMessagePanel(scene);
    // The two shops were built before the message panel existed, so their pointers are filled in
    // here. Neither lookup is checked for null: the upgrade panel must hold a getUpgrade at or
    // below its root, and the shop a powerPanel on the root itself, where buildShopPanel puts it.
    upgrades.getComponentInChildren<getUpgrade>(true)->iapPanel = &message;
    shop.getComponent<powerPanel>()->iapPanel = &message;
}

}  // namespace village
