/*
 * Builds the controls and menus of a level and returns pointers to the parts that change. Small
 * helpers create a label, button or screen; kindControls uses them for one unit kind, and
 * buildCampaignHud adds the counters, commands and menus around the kinds. Buttons are bound by
 * operation name to the object that acts on them, while the counter labels are written straight
 * into the ledger's references. The order of creation matters, because the screens share keys with
 * the controls made before them.
 */
#include "scenes/campaign_hud.h"

#include "combat/back.h"
#include "combat/spondAll.h"
#include "core/colletion.h"
#include "core/mainMenu.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "scenes/services_menu.h"
#include "scenes/settings_screen.h"
#include "scenes/sound_switches.h"

namespace village {
namespace {

// Positions are in the 1920 × 1080 reference layout, origin top left.
RectLayout box(float x, float y, float w, float h) {
    return {{x, y}, {w, h}};
}

// Rectangles use the whole layout even for a child: its position is not relative to the parent.
Text& label(Scene& scene, const char* name, RectLayout at, int size, GameObject* parent = nullptr,
            TextAlignment align = TextAlignment::Center) {
    Text& t = scene.createObject(name, parent).addComponent<Text>();
    t.rect = at;
    t.fontSize = size;
    t.alignment = align;
    return t;
}

Button& button(Scene& scene, const char* name, RectLayout at, const char* caption,
               const char* shortcut, GameObject* parent = nullptr) {
    Button& b = scene.createObject(name, parent).addComponent<Button>();
    b.rect = at;
    b.label = caption;
    b.shortcut = shortcut;
    return b;
}

// Covers the whole layout. What is created with the returned object as its parent is shown and
// hidden together with it.
GameObject& panel(Scene& scene, const char* name, const char* title, Color color) {
    GameObject& screen = scene.createObject(name);
    Panel& p = screen.addComponent<Panel>();
    p.rect = box(0, 0, 1920, 1080);
    p.color = color;
    label(scene, "title", box(560, 220, 800, 140), 110, &screen).text = title;
    return screen;
}

struct KindLook {
    const char* caption;
    const char* buyKey;
    const char* cancelKey;
    bool lockable;  // archer, spear and catapult come with a locked placeholder
};
// Indexed together with CampaignHud::kindNames, so both must keep the same order: the caption is
// what the player sees, the name is what the hub receives.
constexpr std::array<KindLook, 7> kLooks{{{"FARMER", "1", "F1", false},
                                          {"WOODCUTTER", "2", "F2", false},
                                          {"MINER", "3", "F3", false},
                                          {"SWORD", "4", "F4", false},
                                          {"ARCHER", "5", "F5", true},
                                          {"SPEAR", "6", "F6", true},
                                          {"CATAPULT", "7", "F7", true}}};

CampaignHud::Kind kindControls(Scene& scene, spondAll& hub, std::size_t i) {
    const KindLook& look = kLooks[i];
    const char* name = CampaignHud::kindNames[i];
    // Columns stand 240 apart: the last of the seven starts at 20 + 240 · 6 = 1460 and ends at
    // 1690, just left of the command buttons at 1700.
    const float x = 20 + 240 * static_cast<float>(i);
    const float y = 900;
    CampaignHud::Kind k;
    // The caption stands at the top and the price under it, one resource a line with its
    // picture, so that "1000 2000 2000" reads as three prices.
    Button& buy = button(scene, look.caption, box(x, y, 230, 160), "", look.buyKey);
    // The kind's name travels as the argument, so one operation serves all kinds; the compiler
    // checks neither string.
    buy.bind(hub, "spond", name);
    Text& caption = label(scene, "caption", box(x + 6, y + 8, 170, 40), 30, &buy.gameObject(),
                          TextAlignment::Left);
    caption.text = look.caption;
    caption.color = {0.25f, 0.12f, 0.03f, 1};
    k.buy = &buy.gameObject();
    Image& cooldown = scene.createObject("cooldown", k.buy).addComponent<Image>();
    cooldown.rect = buy.rect;
    cooldown.color = {0, 0, 0, 0.55f};
    cooldown.fillMethod = FillMethod::Radial;
    cooldown.fillAmount = 0;
    k.cooldown = &cooldown;
    k.waiting = &label(scene, "waiting", box(x + 170, y + 6, 54, 44), 34, k.buy);
    k.waiting->text = "0";
    // These three arrays run in step: r picks the member to fill, the object's name and the
    // picture.
    Text** prices[] = {&k.food, &k.wood, &k.stone};
    const char* priceNames[] = {"food price", "wood price", "stone price"};
    const char* icons[] = {"food", "wood", "stoneIcon"};
    for (int r = 0; r < 3; ++r) {
        // Rows start at 952, 986 and 1020; the last price ends at 1052, inside the button's lower
        // edge at 1060.
        const float row = y + 52 + 34 * static_cast<float>(r);
        Image& icon =
            scene.createObject(std::string(icons[r]) + " icon", k.buy).addComponent<Image>();
        icon.sprite = icons[r];
        icon.rect = box(x + 12, row + 2, 28, 28);
        Text& price =
            label(scene, priceNames[r], box(x + 48, row, 120, 32), 28, k.buy, TextAlignment::Left);
        price.color = {0.25f, 0.12f, 0.03f, 1};
        *prices[r] = &price;
    }
    // Not a child of the buy button, unlike the labels: it stands above that button and is shown
    // or hidden on its own.
    Button& cancel = button(scene, "cancel", box(x + 170, y - 70, 60, 60), "X", look.cancelKey);
    cancel.bind(hub, "removeWorkers", name);
    k.cancel = &cancel.gameObject();
    k.cancel->setActive(false);
    if (look.lockable) {
        // A separate object, because a child of the buy button would be hidden along with it
        // below.
        GameObject& lockedObj = scene.createObject("locked");
        Image& lockImage = lockedObj.addComponent<Image>();
        lockImage.rect = buy.rect;
        lockImage.color = {0.2f, 0.2f, 0.2f, 0.9f};
        k.locked = &lockedObj;
        // Locked until the level set-up opens the kind.
        k.buy->setActive(false);
    }
    return k;
}

}  // namespace

// The result holds plain pointers to objects of the scene, so it must not be used after they are
// gone. level serves only for the caption.
CampaignHud buildCampaignHud(Scene& scene, spondAll& hub, back& retreat, mainMenu& menu,
                             colletion& ledger, int level) {
    CampaignHud hud;
    const char* captions[] = {"FOOD", "WOOD", "STONE", "PEOPLE", "COINS", "GEMS"};
    const char* names[] = {"food", "wood", "stone", "people", "coins", "gems"};
    // Same order as the two arrays above; through these pointers the loop gives the ledger the
    // labels of its counters.
    Ref<Text>* counters[] = {&ledger.foodTxt,    &ledger.woodTxt, &ledger.rockTxt,
                             &ledger.workersTxt, &ledger.coinTxt, &ledger.gemsTxt};
    for (int i = 0; i < 6; ++i) {
        // The sixth column ends at 30 + 1000 + 190 = 1220, clear of the level caption at 1260.
        const float x = 30 + 200 * static_cast<float>(i);
        label(scene, captions[i], box(x, 12, 190, 36), 26).text = captions[i];
        *counters[i] = label(scene, names[i], box(x, 44, 190, 56), 44);
    }
    label(scene, "level caption", box(1260, 20, 400, 70), 52).text =
        "LEVEL " + std::to_string(level);
    button(scene, "pause", box(1780, 20, 120, 90), "II", "Esc").bind(menu, "pauseGame");

    for (std::size_t i = 0; i < hud.kinds.size(); ++i) hud.kinds[i] = kindControls(scene, hub, i);

    button(scene, "attack", box(1700, 470, 200, 95), "ATTACK", "A").bind(hub, "fightAll");
    button(scene, "defend", box(1700, 575, 200, 95), "DEFEND", "D").bind(hub, "stopFightAll");
    button(scene, "retreat", box(1700, 680, 200, 95), "RETREAT", "B").bind(retreat, "backPeople");
    button(scene, "return", box(1700, 785, 200, 95), "RETURN", "N").bind(retreat, "normalPeople");

    // The screens come last so that their buttons take the keys while they are shown.
    hud.pauseMenu = &panel(scene, "pause menu", "PAUSED", {0, 0, 0, 0.6f});
    button(scene, "resume", box(760, 420, 400, 110), "RESUME", "Esc", hud.pauseMenu)
        .bind(menu, "resumeGame");
    // The names "restart" and "quit" recur on all three screens, so a name alone does not tell
    // these buttons apart.
    button(scene, "restart", box(760, 560, 400, 110), "RESTART", "R", hud.pauseMenu)
        .bind(menu, "restartGame");
    button(scene, "quit", box(760, 700, 400, 110), "MENU", "Q", hud.pauseMenu).bind(menu, "Quit");
    // The menu's switches, so that a level can be quietened without leaving it.
    WidgetLayout music{box(680, 850, 120, 120), 36, "MUSIC", "M"};
    // N is also the key of the return button above; this switch belongs to a later screen and so
    // takes the key while the pause menu is shown.
    WidgetLayout sound{box(830, 850, 120, 120), 36, "SOUND", "N"};
    addSoundSwitches(scene, music, sound, hud.pauseMenu);
    // The settings screen is built as an argument, hence before the button that receives it and
    // after the other pause menu buttons.
    settingsButton(scene, buildSettingsScreen(scene), box(980, 860, 300, 110), hud.pauseMenu);

    hud.winMenu = &panel(scene, "win menu", "VICTORY", {0.05f, 0.2f, 0.05f, 0.75f});
    const char* rewards[] = {"COINS", "GEMS", "UPGRADE POINTS"};
    // Columns start at 560, 830 and 1100, matching the three value labels below, which get no text
    // here.
    for (int i = 0; i < 3; ++i) {
        label(scene, rewards[i], box(560 + 270 * static_cast<float>(i), 350, 260, 44), 28,
              hud.winMenu)
            .text = rewards[i];
    }
    hud.coinsWon = &label(scene, "coins won", box(560, 395, 260, 80), 56, hud.winMenu);
    hud.gemsWon = &label(scene, "gems won", box(830, 395, 260, 80), 56, hud.winMenu);
    hud.pointsWon = &label(scene, "points won", box(1100, 395, 260, 80), 56, hud.winMenu);
    button(scene, "next level", box(760, 520, 400, 110), "NEXT LEVEL", "Return", hud.winMenu)
        .bind(menu, "nextLevel");
    // The saved level has already moved on, so playing again plays the next level too.
    button(scene, "restart", box(760, 650, 400, 110), "RESTART", "R", hud.winMenu)
        .bind(menu, "restartGame");
    button(scene, "quit", box(760, 780, 400, 110), "MENU", "Q", hud.winMenu).bind(menu, "Quit");
    addDoubleCoinsButton(scene, *hud.winMenu);

    hud.defeteMenu = &panel(scene, "defeat menu", "DEFEAT", {0.25f, 0.02f, 0.02f, 0.75f});
    button(scene, "restart", box(760, 560, 400, 110), "TRY AGAIN", "R", hud.defeteMenu)
        .bind(menu, "restartGame");
    button(scene, "quit", box(760, 700, 400, 110), "MENU", "Q", hud.defeteMenu).bind(menu, "Quit");

    // Hidden only once their contents exist; the pointers in the result let other code show them.
    for (GameObject* screen : {hud.pauseMenu, hud.winMenu, hud.defeteMenu})
        screen->setActive(false);
    return hud;
}

}  // namespace village
