/*
 * Lays out the service widgets of the menu and wires them up. Each group makes its component and
 * its widgets together, then either binds buttons to the component's operations by name or hands
 * the component references to the widgets it works with. The two game-services buttons are the
 * exception, as they call static functions. Account buttons stand in the left column, adverts in
 * the right one and links along the bottom, with the promotion and native advert panels below the
 * columns. The double-coins button is built separately, under the win screen it is given.
 */
#include "scenes/services_menu.h"

#include <array>

#include "audio_ui/deactiveBtn.h"
#include "core/colletion.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "services/PlayGamesController.h"
#include "services/adShow.h"
#include "services/link.h"
#include "services/networkAds.h"
#include "services/review.h"
#include "services/showAds.h"
#include "services/x2btn.h"

namespace village {
namespace {

// Positions are in the 1920 × 1080 reference layout, origin top left.
RectLayout box(float x, float y, float w, float h) {
    return {{x, y}, {w, h}};
}

Button& button(Scene& scene, const char* name, RectLayout at, const char* caption,
               GameObject* parent = nullptr, const char* shortcut = "") {
    Button& b = scene.createObject(name, parent).addComponent<Button>();
    b.rect = at;
    b.label = caption;
    b.shortcut = shortcut;
    return b;
}

Text& label(Scene& scene, const char* name, RectLayout at, int size, GameObject* parent,
            TextAlignment align = TextAlignment::Center) {
    Text& t = scene.createObject(name, parent).addComponent<Text>();
    t.rect = at;
    t.fontSize = size;
    t.alignment = align;
    return t;
}

// A game-services screen button: the controller's operations are class-level.
Button& servicesButton(Scene& scene, const char* caption, RectLayout at, const char* shortcut,
                       const char* operation, void (*open)()) {
    // The caption doubles as the object's name.
    Button& b = button(scene, caption, at, caption, nullptr, shortcut);
    // There is no component instance to bind to, so the operation's name and its function are set
    // by hand.
    b.actionName = operation;
    b.action = open;
    return b;
}

void advertButtons(Scene& scene) {
    showAds& ads = scene.createObject("advert buttons").addComponent<showAds>();
    // Rows start 105 apart (130, 235, 340, 445) and are 90 high, which leaves gaps of 15. The
    // column ends at 1880, 40 short of the right edge, matching the 40 at the left of the account
    // column.
    const float x = 1580, w = 300, h = 90;
    button(scene, "free coins", box(x, 130, w, h), "FREE COINS", nullptr, "F")
        .bind(ads, "showAd", "rewardedVideo");
    button(scene, "get gems", box(x, 235, w, h), "GET GEMS", nullptr, "G")
        .bind(ads, "showAd", "getGems");
    Button& upgrade = button(scene, "upgrade advert", box(x, 340, w, h), "+UPGRADE", nullptr, "P");
    upgrade.bind(ads, "showAd", "upgrade");
    // The resting look stands where the button does, with the time left on it.
    GameObject& resting = scene.createObject("upgrade advert resting");
    Image& grey = resting.addComponent<Image>();
    // Copied from the button, so the two looks cover the same place if the button is moved.
    grey.rect = upgrade.rect;
    grey.color = {0.35f, 0.35f, 0.38f, 0.9f};
    // A child of the resting look, so the time is hidden and shown together with the grey.
    Text& left = label(scene, "time left", upgrade.rect, 40, &resting);
    resting.setActive(false);
    // The component has an object of its own, apart from the button and the resting look it refers
    // to, so switching either of those off leaves this object active.
    deactiveBtn& rest = scene.createObject("upgrade advert rest").addComponent<deactiveBtn>();
    rest.btn = upgrade.gameObject();
    rest.deactiveImage = resting;
    rest.text = left;
    button(scene, "spin advert", box(x, 445, w, h), "SPIN", nullptr, "I")
        .bind(ads, "showAd", "spin");
}

void accountButtons(Scene& scene, colletion& wallet) {
    const float x = 40, w = 330, h = 90;
    servicesButton(scene, "ACHIEVEMENTS", box(x, 130, w, h), "A", "ShowAchivementUI",
                   &PlayGamesController::ShowAchivementUI);
    servicesButton(scene, "LEADERBOARD", box(x, 235, w, h), "L", "ShowLeaderboardUI",
                   &PlayGamesController::ShowLeaderboardUI);
    review& rate = scene.createObject("rate").addComponent<review>();
    rate.colletion = wallet;
    button(scene, "rate", box(x, 340, w, h), "RATE", nullptr, "R").bind(rate, "requestFunction");
}

void linkButtons(Scene& scene) {
    link& links = scene.createObject("links").addComponent<link>();
    // Captions and link::kNames are paired by index. A caption added, removed or moved here needs
    // the same change there, or a button would open another link; kNames must have at least as
    // many entries as this array.
    constexpr std::array<const char*, 7> captions{"MORE GAMES", "RATE US", "FACEBOOK", "INSTAGRAM",
                                                  "LINKEDIN",   "TWITTER", "YOUTUBE"};
    // The links answer the number keys, left to right. They fill the bottom row from the sound
    // switches to the right edge, a thumb high on a phone.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        // Index 0 answers key "1" and index 6 key "7".
        const std::string key = std::to_string(i + 1);
        // A pitch of 220 with a width of 205 leaves gaps of 15; the seventh button runs from 1650
        // to 1855.
        button(scene, captions[i], box(330 + 220 * static_cast<float>(i), 955, 205, 100),
               captions[i], nullptr, key.c_str())
            .bind(links, link::kNames[i]);
    }
}

void nativePanel(Scene& scene) {
    GameObject& panel = scene.createObject("native advert");
    Panel& back = panel.addComponent<Panel>();
    back.rect = box(1480, 590, 400, 300);
    back.color = {0.95f, 0.95f, 0.97f, 0.95f};
    // Kept off the panel's own object, so that the panel can be switched off without switching off
    // the component that holds it.
    networkAds& ads = scene.createObject("native ads").addComponent<networkAds>();
    ads.adNativePanel = panel;
    RawImage& icon = scene.createObject("advert icon", &panel).addComponent<RawImage>();
    icon.rect = box(1500, 610, 110, 110);
    ads.adIcon = icon;
    RawImage& choices = scene.createObject("advert choices", &panel).addComponent<RawImage>();
    choices.rect = box(1840, 598, 32, 32);
    ads.adChoices = choices;
    const Color ink{0.1f, 0.1f, 0.15f, 1};
    Text& headline =
        label(scene, "advert headline", box(1625, 615, 240, 100), 30, &panel, TextAlignment::Left);
    headline.color = ink;
    ads.adHeadline = headline;
    Text& advertiser =
        label(scene, "advert advertiser", box(1500, 735, 360, 40), 24, &panel, TextAlignment::Left);
    advertiser.color = {0.35f, 0.35f, 0.4f, 1};
    ads.adAdvertiser = advertiser;
    GameObject& action = scene.createObject("advert action", &panel);
    Image& face = action.addComponent<Image>();
    face.rect = box(1540, 795, 320, 80);
    face.color = {0.2f, 0.55f, 0.95f, 1};
    // Sharing the face's rectangle puts the text, centred by default, in the middle of the blue.
    Text& cta = label(scene, "advert call to action", face.rect, 34, &action);
    ads.adCallToAction = cta;
}

void promotionPanel(Scene& scene) {
    // The panel travels with its manager from the first menu on; a later menu's copy goes.
    GameObject& root = scene.createObject("promotion");
    adShow& promo = root.addComponent<adShow>();
    GameObject& panel = scene.createObject("promotion panel", &root);
    Panel& back = panel.addComponent<Panel>();
    // From 470 to 910, the panel fits between the RATE button, which ends at 430, and the link
    // row, which starts at 955.
    back.rect = box(40, 470, 420, 440);
    back.color = {0.1f, 0.1f, 0.14f, 0.9f};
    RawImage& icon = scene.createObject("promotion icon", &panel).addComponent<RawImage>();
    icon.rect = box(170, 490, 160, 160);
    promo.rawImage = icon;
    promo.txt = label(scene, "promotion text", box(60, 660, 380, 110), 30, &panel);
    button(scene, "promotion download", box(90, 790, 320, 90), "DOWNLOAD", &panel)
        .bind(promo, "download");
    // The cross ends at x 450 and starts at y 480, ten inside the panel's right and top edges.
    button(scene, "promotion close", box(400, 480, 50, 50), "X", &panel).bind(promo, "closebtn");
    promo.panel = panel;
    // The child panel is hidden, not the root: adShow sits on the root and so stays active while
    // there is nothing to show.
    panel.setActive(false);
}

}  // namespace

void buildServicesMenu(Scene& scene, colletion& wallet) {
    advertButtons(scene);
    accountButtons(scene, wallet);
    linkButtons(scene);
    nativePanel(scene);
    promotionPanel(scene);
}

// The advert component and the button are both children of the win menu, so they appear and vanish
// with it. The button's object is returned for the caller to refer to.
GameObject& addDoubleCoinsButton(Scene& scene, GameObject& winMenu) {
    showAds& ads = scene.createObject("double coins advert", &winMenu).addComponent<showAds>();
    Button& b = button(scene, "double coins", box(1200, 520, 360, 110), "x2 COINS", &winMenu);
    b.shortcut = "X";
    b.bind(ads, "showAd", "doublecoin");
    // Placed on the button's own object, unlike the showAds it is bound to.
    b.gameObject().addComponent<x2btn>();
    return b.gameObject();
}

}  // namespace village
