/*
 * Builds the daily reward calendar, the reward wheel and the message panel, and converts reference
 * coordinates to the world space that sprites use. Each builder creates its objects, adds the
 * component that runs the panel and then hands that component pointers to the texts, buttons and
 * boxes it works with. The calendar and the wheel each get their own prize display from prizeBox,
 * built after the rest of the panel's content. Texts and buttons are placed in reference units,
 * whereas the stage, wheel and pointer sprites go through menuWorldPoint and menuWorldLength.
 */
#include "audio_ui/audioManage.h"
#include "control/iapPanel.h"
#include "core/colletion.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/panel.h"
#include "progression/day.h"
#include "progression/doubleReward.h"
#include "progression/reward.h"
#include "progression/wheelSpin.h"
#include "scenes/menu_layout.h"
#include "scenes/menu_panels.h"

namespace village {
namespace {

// What the menu's camera shows (see dressMenu): centred on (0, −1.5), 14 world units high.
constexpr Vec2 kMenuCamera{0, -1.5f};
// With a reference height of 1080 this is about 77.14 reference units to one world unit. It must
// change together with the camera's height, or the sprites no longer line up with the panels.
constexpr float kPixelsPerUnit = RectLayout::kReferenceHeight / 14;

// Handles to the parts of one prize display, which the builders copy into the day and wheel
// components.
struct PrizeBox {
    GameObject* box;
    Text* coins;
    Text* gems;
    doubleReward* doubling;
};

// The prize display over a panel: the amounts won, DOUBLE (the "double" advert) and OK.
PrizeBox prizeBox(Scene& scene, GameObject& parent, RectLayout over) {
    GameObject& box = scene.createObject("prize", &parent);
    // Half of 760 and half of 460 are taken off the centre, so the box sits in the middle of the
    // frame it covers.
    const RectLayout at = rectAt(over.center().x - 380, over.center().y - 230, 760, 460);
    Panel& back = box.addComponent<Panel>();
    back.rect = at;
    back.color = {0.16f, 0.2f, 0.3f, 0.98f};
    const float x = at.position.x, y = at.position.y;
    menuLabel(scene, "caption", rectAt(x, y + 20, at.size.x, 80), 56, &box).text = "YOU WON";
    Text& coins = menuLabel(scene, "coins won", rectAt(x + 140, y + 120, 220, 90), 56, &box,
                            TextAlignment::Left);
    // The icon is a child of the amount's own object, not of the box, so it belongs to that amount
    // when the object is switched on or off. The gem below is attached in the same way.
    menuPicture(scene, "coin", rectAt(x + 60, y + 135, 64, 64), &coins.gameObject());
    Text& gems = menuLabel(scene, "gems won", rectAt(x + 500, y + 120, 220, 90), 56, &box,
                           TextAlignment::Left);
    menuPicture(scene, "gem", rectAt(x + 420, y + 135, 64, 64), &gems.gameObject());
    auto& doubling = box.addComponent<doubleReward>();
    doubling.coinTxt = &coins;
    doubling.gemTxt = &gems;
    // The handler captures the component that the reference names, not a local copy, so it stays
    // valid after this function returns, for as long as the component exists.
    Button& twice = menuButton(scene, "double", rectAt(x + 60, y + 300, 380, 110), "DOUBLE", "V",
                               &box, "showAd", "double", [&doubling] { doubling.showAd(); });
    doubling.btn = &twice.gameObject();
    menuButton(scene, "ok", rectAt(x + 480, y + 300, 220, 110), "OK", "O", &box, "hidePrize", "",
               [&box] { box.setActive(false); });
    box.setActive(false);
    return {&box, &coins, &gems, &doubling};
}

// Takes a day index from 0 to 6 and does not check it. The captions must agree with the coin and
// gem conditions in buildCalendarPanel, which choose the pictures for the same days.
const char* prizeOfDay(int i) {
    static const char* kPrizes[] = {"COINS", "COINS", "COINS", "GEMS", "COINS", "GEMS",
                                    "COINS + GEMS"};
    return kPrizes[i];
}

}  // namespace

Vec2 menuWorldPoint(Vec2 reference) {
    // The y axis is flipped, since reference y grows downwards and world y upwards. The screen
    // centre (960, 540) becomes (0, -1.5), and the middle of the top edge (960, 0) becomes (0,
    // 5.5), half the 14 units higher.
    return {kMenuCamera.x + (reference.x - RectLayout::kReferenceWidth / 2) / kPixelsPerUnit,
            kMenuCamera.y - (reference.y - RectLayout::kReferenceHeight / 2) / kPixelsPerUnit};
}

float menuWorldLength(float reference) {
    return reference / kPixelsPerUnit;
}

GameObject& menuStage(Scene& scene, const MenuLayout& layout, GameObject& parent) {
    GameObject& o = scene.createObject("stage", &parent);
    o.transform().setPosition(menuWorldPoint(layout.stage.center()));
    constexpr float kStageSprite = 6;  // world units of the "stage" recipe
    // Width and height are scaled separately, so the square sprite is stretched to the stage's
    // shape. A side of 540 reference units is 7 world units and gives a scale of 7 / 6, about
    // 1.17.
    o.transform().setLocalScale({menuWorldLength(layout.stage.size.x) / kStageSprite,
                                 menuWorldLength(layout.stage.size.y) / kStageSprite});
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = "stage";
    r.sortingOrder = kStageOrder;
    return o;
}

reward& buildCalendarPanel(Scene& scene, const MenuLayout& layout) {
    const MenuPanel p = menuPanel(scene, layout, "daily", "DAILY REWARD", false);
    GameObject& root = *p.root;
    const float x0 = p.frame.position.x + 40, y0 = p.frame.position.y + 150;
    // Seven cards share the width left after a margin of 40 on each side and six gaps of 20. A
    // frame 1740 wide gives (1740 - 80 - 120) / 7 = 220 for each card.
    const float w = (p.frame.size.x - 80 - 6 * 20) / 7, h = 420;
    std::vector<day*> days;
    // The prize display is shared by the seven days; it is built last so it draws over them.
    for (int i = 0; i < 7; ++i) {
        const float x = x0 + static_cast<float>(i) * (w + 20);
        GameObject& card = scene.createObject("day " + std::to_string(i + 1), &root);
        Panel& back = card.addComponent<Panel>();
        back.rect = rectAt(x, y0, w, h);
        back.color = {1, 1, 1, 0.08f};
        auto& d = card.addComponent<day>();
        // The loop index becomes the day's type directly, so the order of the dayType values has
        // to follow the order of the cards.
        d.type = static_cast<day::dayType>(i);
        menuLabel(scene, "day", rectAt(x, y0 + 20, w, 70), 44, &card).text =
            "DAY " + std::to_string(i + 1);
        // Index 3 and 5 pay gems, index 6 pays both and the others pay coins. When both show, the
        // coin covers 90 to 10 units left of the card's middle and the gem 10 to 90 units right of
        // it, so they don't overlap.
        const bool coins = i != 3 && i != 5, gems = i == 3 || i >= 5;
        if (coins)
            menuPicture(scene, "coin", rectAt(x + w / 2 - (gems ? 90 : 45), y0 + 110, 80, 80), &card);
        if (gems)
            menuPicture(scene, "gem", rectAt(x + w / 2 + (coins ? 10 : -45), y0 + 110, 80, 80), &card);
        menuLabel(scene, "prize", rectAt(x, y0 + 200, w, 50), 28, &card).text = prizeOfDay(i);
        // The day's number from 1 to 7 serves as both the key and the script argument.
        Button& collect = menuButton(scene, "collect", rectAt(x + 15, y0 + 290, w - 30, 100),
                                     "COLLECT", std::to_string(i + 1), &card, "collecReward",
                                     std::to_string(i + 1), [&d] { d.collecReward(); });
        d.btn = &collect.gameObject();
        // The mark overlaps the COLLECT button's place on the card, so it starts hidden. Picture
        // and text share one parent, which lets the day switch both through a single object.
        GameObject& mark = scene.createObject("collected", &card);
        menuPicture(scene, "check", rectAt(x + w / 2 - 40, y0 + 270, 80, 80), &mark);
        menuLabel(scene, "collected", rectAt(x, y0 + 350, w, 50), 26, &mark).text = "COLLECTED";
        mark.setActive(false);
        d.txt = &mark;
        days.push_back(&d);
    }
    GameObject& hint = scene.createObject("spin hint", &root);
    menuLabel(scene, "spin hint", rectAt(x0, y0 + h + 60, 1200, 70), 40, &hint,
              TextAlignment::Left)
        .text = "Spins are waiting: turn the WHEEL!";
    const PrizeBox prize = prizeBox(scene, root, p.frame);
    // A second pass is needed because the shared prize display does not exist yet while the cards
    // are being made.
    for (day* d : days) {
        d->succuss = prize.box;
        d->coinTxt = prize.coins;
        d->gemTxt = prize.gems;
        d->doubleReward = prize.doubling;
    }
    auto& calendar = root.addComponent<reward>();
    // Lets the seven separate fields be filled by index: days[0] goes to day1 and days[6] to day7.
    Ref<day>* slots[] = {&calendar.day1, &calendar.day2, &calendar.day3, &calendar.day4,
                         &calendar.day5, &calendar.day6, &calendar.day7};
    for (int i = 0; i < 7; ++i) *slots[i] = days[static_cast<std::size_t>(i)];
    calendar.sprin = &hint;
    return calendar;
}

wheelSpin& buildWheelPanel(Scene& scene, const MenuLayout& layout, colletion& wallet) {
    const MenuPanel p = menuPanel(scene, layout, "wheel", "REWARD WHEEL", true);
    GameObject& root = *p.root;
    menuStage(scene, layout, root);
    constexpr float kWheelSprite = 5;  // world units of the "wheel" recipe
    // The shorter side limits the round wheel, and taking off 60 leaves 30 units free at each end
    // of it. A stage of 700 by 800 gives a wheel 640 across.
    const float size = std::min(layout.stage.size.x, layout.stage.size.y) - 60;
    const Vec2 centre = menuWorldPoint(layout.stage.center());
    const float scale = menuWorldLength(size) / kWheelSprite;
    GameObject& turning = scene.createObject("wheel", &root);
    turning.transform().setPosition(centre);
    turning.transform().setLocalScale({scale, scale});
    auto& face = turning.addComponent<SpriteRenderer>();
    face.sprite = "wheel";
    // The stage has kStageOrder, the wheel one more and the pointer two more, so they stack in
    // that order from back to front.
    face.sortingOrder = kStageOrder + 1;
    GameObject& pointer = scene.createObject("pointer", &root);
    // The pointer hangs from the panel's root and not from the wheel's object, so turning the
    // wheel leaves it in place. Its position is 0.2 world units below the wheel's top edge.
    pointer.transform().setPosition({centre.x, centre.y + menuWorldLength(size) / 2 - 0.2f});
    auto& tip = pointer.addComponent<SpriteRenderer>();
    tip.sprite = "wheelPointer";
    tip.sortingOrder = kStageOrder + 2;

    const float x0 = p.frame.position.x + 40, y0 = p.frame.position.y + 130;
    menuLabel(scene, "spins caption", rectAt(x0, y0, 300, 80), 44, &root, TextAlignment::Left).text =
        "SPINS";
    Text& spins = menuLabel(scene, "spins", rectAt(x0 + 300, y0, 200, 80), 60, &root,
                            TextAlignment::Left);
    const char* legend[] = {"Gold segments pay coins, blue ones gems.",
                            "One dot: 500 coins or 5 gems", "Two dots: 1000 coins or 10 gems",
                            "Three dots: 2500 coins or 25 gems",
                            "Four dots: 5000 coins or 40 gems",
                            "A spin every 15 minutes of play."};
    // Six lines of 64 units move this from y0 + 120 to y0 + 504, which puts the SPIN button at y0
    // + 544. Adding a legend line pushes the button down with it.
    float ly = y0 + 120;
    for (const char* line : legend) {
        menuLabel(scene, "legend", rectAt(x0, ly, 900, 56), 34, &root, TextAlignment::Left).text =
            line;
        ly += 64;
    }
    auto& wheel = root.addComponent<wheelSpin>();
    menuButton(scene, "spin", rectAt(x0, ly + 40, 420, 130), "SPIN", "S", &root, "sprin", "",
               [&wheel] { wheel.sprin(); });
    const PrizeBox prize = prizeBox(scene, root, p.frame);
    wheel.contant = &turning;
    wheel.colletion = &wallet;
    wheel.succuss = prize.box;
    wheel.coinTxt = prize.coins;
    wheel.gemTxt = prize.gems;
    wheel.doubleReward = prize.doubling;
    wheel.spinTxt = &spins;
    return wheel;
}

// Built by hand instead of with menuPanel, because it has no title or CLOSE and dims what lies
// behind it. OK calls the component's ok(), and the component gets the root as well as the text
// and its background. The root is hidden once everything is connected.
iapPanel& buildMessagePanel(Scene& scene) {
    GameObject& root = scene.createObject("message panel");
    Panel& cover = root.addComponent<Panel>();
    cover.rect = rectAt(0, 0, RectLayout::kReferenceWidth, RectLayout::kReferenceHeight);
    cover.color = {0, 0, 0, 0.35f};
    auto& message = root.addComponent<iapPanel>();
    Image& back = scene.createObject("message back", &root).addComponent<Image>();
    back.rect = rectAt(560, 380, 800, 320);
    back.color = {0.95f, 0.92f, 0.82f, 1};
    Text& text = menuLabel(scene, "message", rectAt(600, 420, 720, 100), 56, &root);
    text.color = kButtonInk;
    menuButton(scene, "ok", rectAt(810, 560, 300, 100), "OK", "Esc", &root, "ok", "message",
               [&message] { message.ok(); });
    message.obj = &root;
    message.Image = &back;
    message.text = &text;
    root.setActive(false);
    return message;
}

}  // namespace village
