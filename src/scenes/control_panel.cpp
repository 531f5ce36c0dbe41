#include "scenes/control_panel.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "combat/fighter.h"
#include "combat/spond.h"
#include "control/boostAvailability.h"
#include "control/btnFilled.h"
#include "control/controler.h"
#include "control/iapPanel.h"
#include "control/playerControler.h"
#include "control/powerManage.h"
#include "control/shopPause.h"
#include "control/special.h"
#include "platform/animation/animator.h"
#include "platform/base/debug_log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "workers/gatherer.h"
#include "workers/movement.h"

namespace village {
namespace {

// Positions are in the 1920 × 1080 reference layout, origin top left. The HUD holds the top row
// (labels), the bottom row (purchases) and the right column (orders); these widgets use the rest.
RectLayout box(float x, float y, float w, float h) {
    return {{x, y}, {w, h}};
}

Text& label(Scene& scene, const char* name, RectLayout at, int size, GameObject* parent) {
    Text& t = scene.createObject(name, parent).addComponent<Text>();
    t.rect = at;
    t.fontSize = size;
    return t;
}

Button& button(Scene& scene, const char* name, RectLayout at, std::string caption,
               const char* shortcut, GameObject* parent) {
    Button& b = scene.createObject(name, parent).addComponent<Button>();
    b.rect = at;
    b.label = std::move(caption);
    b.shortcut = shortcut;
    return b;
}

std::string whole(float v) {
    return std::to_string(static_cast<long long>(v));
}

// Over the figure's head, world units from its feet: the health bar stands at 1.9.
constexpr float kLoadBarHeight = 2.1f;
constexpr float kMarkerHeight = 2.3f;
// The marker is drawn over every figure and prop of the field.
constexpr int kMarkerOrder = 1'000'000;

// What shows that a unit is held: a marker over its head and, on a gatherer, its bag's load.
// Both stay hidden until the unit is taken; the unit's own behaviour shows and hides them.
void heldLooks(Scene& scene, GameObject& t) {
    GameObject& marker = scene.createObject("held marker", &t);
    marker.transform().setLocalPosition({0, kMarkerHeight});
    auto& picture = marker.addComponent<SpriteRenderer>();
    picture.sprite = "marker";
    picture.sortingOrder = kMarkerOrder;
    marker.setActive(false);
    if (auto* f = t.getComponent<fighter>()) f->con = &marker;
    auto* g = t.getComponent<Gatherer>();
    if (!g) return;
    g->con = &marker;
    GameObject& bar = scene.createObject("load bar", &t);
    bar.transform().setLocalPosition({0, kLoadBarHeight});
    Slider& load = bar.addComponent<Slider>();
    load.valueColors = false;
    load.fillColor = {0.95f, 0.78f, 0.2f, 1};
    g->slider = &load;
    bar.setActive(false);
}

// Every unit copied from the template carries its own steering, reading the scene's stick.
void steer(Scene& scene, spond& s, Joystick& stick, bool fighterKind) {
    GameObject* t = s.workers.get();
    if (!t || t->getComponent<controler>()) return;
    auto& c = t->addComponent<controler>();
    c.joystick = &stick;
    c.movement = t->getComponent<movement>();
    c.animator = t->getComponent<Animator>();
    c.isFighter = fighterKind;
    if (auto* g = t->getComponent<Gatherer>()) g->controler = &c;
    heldLooks(scene, *t);
}

GameObject& controls(Scene& scene, ControlPanel& out) {
    GameObject& root = scene.createObject("control panel");
    Joystick& stick = scene.createObject("joystick", &root).addComponent<Joystick>();
    stick.rect = box(40, 560, 320, 320);
    out.stick = &stick;
    // Left of the order buttons' icons, which stand just left of the order column.
    button(scene, "action", box(1390, 610, 220, 130), "ACTION", "Space", &root)
        .bind(*out.selector, "work");
    button(scene, "release", box(1390, 760, 220, 110), "RELEASE", "E", &root)
        .bind(*out.selector, "removeControl");
    root.setActive(false);
    return root;
}

struct BoostLook {
    const char* operation;
    const char* caption;
    const char* shortcut;
};
constexpr std::array<BoostLook, 8> kBoosts{{{"speedFarmer", "FARM", "Z"},
                                            {"speedTree", "WOOD", "X"},
                                            {"speedMiner", "MINE", "C"},
                                            {"speedSword", "SWORD", "V"},
                                            {"speedArcher", "ARCH", "G"},
                                            {"speedSpear", "SPEAR", "H"},
                                            {"speedCat", "CAT", "J"},
                                            {"spondSpeed", "SPAWN", "K"}}};

void boosts(Scene& scene, powerManage& power) {
    Ref<Text>* counts[] = {&power.farmerTxt, &power.treeTxt,  &power.minertxt, &power.swordTxt,
                           &power.archerTxt, &power.spearTxt, &power.carTxt,   &power.spondTxt};
    Ref<btnFilled>* fills[] = {&power.farmer, &power.tree,  &power.miner, &power.sword,
                               &power.archer, &power.spear, &power.cat,   &power.spond};
    boostAvailability& available =
        scene.createObject("boost availability").addComponent<boostAvailability>();
    for (std::size_t i = 0; i < kBoosts.size(); ++i) {
        const float x = 30 + 118 * static_cast<float>(i);
        // Night blue with a bolt, unlike the orange purchase buttons: these spend a stored
        // boost that doubles the kind's pace for 20 seconds.
        Button& b = button(scene, kBoosts[i].caption, box(x, 125, 108, 108), "",
                           kBoosts[i].shortcut, nullptr);
        b.bind(power, kBoosts[i].operation);
        available.buttons[i] = &b;
        Image& face = b.gameObject().addComponent<Image>();
        face.rect = b.rect;
        face.color = {0.16f, 0.2f, 0.42f, 0.95f};
        Image& bolt = scene.createObject("lightning", &b.gameObject()).addComponent<Image>();
        bolt.sprite = "lightning";
        bolt.rect = box(x + 4, 129, 24, 24);
        // The bolt and the shortcut badge share the top; the kind stands under them across the
        // whole face, so no caption runs under the badge or is squeezed smaller than the others.
        // The pace under it, the boosts owned last.
        label(scene, "kind", box(x + 2, 152, 104, 24), 22, &b.gameObject()).text =
            kBoosts[i].caption;
        Text& pace = label(scene, "pace", box(x + 4, 176, 100, 24), 22, &b.gameObject());
        pace.text = "×2 20 s";
        pace.color = {1, 0.9f, 0.45f, 1};
        GameObject& fillObj = scene.createObject("boost fill", &b.gameObject());
        Image& fill = fillObj.addComponent<Image>();
        fill.rect = b.rect;
        fill.color = {1, 0.85f, 0.2f, 0.45f};
        fill.fillMethod = FillMethod::Radial;
        fill.fillAmount = 0;
        btnFilled& filled = fillObj.addComponent<btnFilled>();
        filled.image = &fill;
        *fills[i] = &filled;
        // The boosts owned, under the kind.
        *counts[i] = &label(scene, "boost count", box(x, 200, 108, 30), 28, &b.gameObject());
    }
}

GameObject& shopPanel(Scene& scene, special& shop, const ShopPrices& prices) {
    GameObject& root = scene.createObject("shop panel");
    Panel& back = root.addComponent<Panel>();
    back.rect = box(430, 150, 1060, 690);
    back.color = {0.08f, 0.06f, 0.02f, 0.9f};
    label(scene, "title", box(430, 160, 1060, 70), 52, &root).text = "SHOP";

    struct Offer {
        const char* name;
        const char* operation;
        std::string argument;
        std::string caption;
        const char* shortcut;
    };
    const Offer coins[] = {
        {"time speed-up", "speedUp", whole(prices.speedUp),
         "SPEED x3  " + whole(prices.speedUp) + "c", "T"},
        {"food pack", "addFood", whole(prices.food), "FOOD 1000  " + whole(prices.food) + "c", "Y"},
        {"stone pack", "addRock", whole(prices.rock), "STONE 1000  " + whole(prices.rock) + "c",
         "U"},
        {"wood pack", "addTree", whole(prices.wood), "WOOD 1000  " + whole(prices.wood) + "c", "I"},
        {"spawn speed-up", "speedSpond", "", "FAST SPAWN", "O"},
    };
    for (std::size_t i = 0; i < std::size(coins); ++i) {
        const Offer& o = coins[i];
        Button& b = button(scene, o.name, box(470, 250 + 110 * static_cast<float>(i), 460, 95),
                           o.caption, o.shortcut, &root);
        b.bind(shop, o.operation, o.argument);
        if (std::string(o.operation) == "speedSpond") {
            // Every other offer says its price; this one costs nothing and never runs out.
            Text& terms =
                label(scene, "terms", box(480, 250 + 110 * static_cast<float>(i) + 64, 440, 26), 22,
                      &b.gameObject());
            terms.text = "FREE - LASTS THE WHOLE LEVEL";
            terms.color = {0.25f, 0.12f, 0.03f, 1};
        }
    }
    const int gems[] = {50, 100, 500, 1000, 5000};
    // F11 is the window's own (full screen), so the fourth exchange takes a free letter.
    const char* gemKeys[] = {"F8", "F9", "F10", "L", "F12"};
    for (std::size_t i = 0; i < std::size(gems); ++i) {
        const std::string caption =
            std::to_string(gems[i]) + " gems = " + whole(special::exchange(gems[i])) + "c";
        button(scene, "gem exchange", box(990, 250 + 110 * static_cast<float>(i), 460, 95), caption,
               gemKeys[i], &root)
            .bind(shop, "addCoin", std::to_string(gems[i]));
    }
    auto& hold = root.addComponent<shopPause>();
    hold.shop = &shop;
    Button& close = button(scene, "close shop", box(1400, 160, 80, 70), "X", "P", &root);
    close.action = [&root] { root.setActive(false); };
    root.setActive(false);
    return root;
}

// One picture per pack, shown for the pack last bought.
void packPictures(Scene& scene, special& shop) {
    const char* names[] = {"rock", "fruit", "tree"};
    const Color colors[] = {{0.6f, 0.6f, 0.65f, 1}, {0.9f, 0.75f, 0.2f, 1}, {0.35f, 0.6f, 0.2f, 1}};
    Ref<GameObject>* slots[] = {&shop.rock, &shop.fruit, &shop.tree};
    for (int i = 0; i < 3; ++i) {
        GameObject& o = scene.createObject(names[i]);
        Image& picture = o.addComponent<Image>();
        picture.rect = box(1700, 250, 90, 90);
        picture.color = colors[i];
        Text& plus = label(scene, "pack amount", box(1795, 265, 110, 60), 40, &o);
        plus.text = "+1000";
        *slots[i] = &o;
        o.setActive(false);
    }
    shop.animator = &shop.gameObject().addComponent<Animator>();
}

iapPanel& messagePanel(Scene& scene) {
    GameObject& root = scene.createObject("message panel");
    Image& background = root.addComponent<Image>();
    background.rect = box(660, 400, 600, 260);
    background.color = {0.1f, 0.1f, 0.15f, 0.95f};
    iapPanel& panel = scene.createObject("iapPanel").addComponent<iapPanel>();
    panel.obj = &root;
    panel.Image = &background;
    panel.text = &label(scene, "message", box(680, 430, 560, 100), 48, &root);
    button(scene, "ok", box(860, 550, 200, 90), "OK", "Return", &root).bind(panel, "ok");
    root.setActive(false);
    background.setEnabled(false);
    return panel;
}

}  // namespace

ShopPrices readShopPrices(const nlohmann::json& shop) {
    ShopPrices prices;
    if (shop.is_null()) return prices;
    if (!shop.is_object()) {
        debugLog("shop: the prices are not an object; the default prices hold");
        return prices;
    }
    const struct {
        const char* name;
        float* price;
    } entries[] = {{"speedUp", &prices.speedUp},
                   {"food", &prices.food},
                   {"stone", &prices.rock},
                   {"wood", &prices.wood}};
    for (const auto& e : entries) {
        if (!shop.contains(e.name)) continue;
        const nlohmann::json& v = shop[e.name];
        const double d = v.is_number() ? v.get<double>() : -1;
        if (d >= 0 && d <= 1e9 && d == std::floor(d)) {
            *e.price = static_cast<float>(d);
        } else {
            debugLog(std::string("shop: price ") + e.name + " " + v.dump() +
                     " is not a whole number of coins; it stays " + whole(*e.price));
        }
    }
    return prices;
}

ControlPanel addControlPanel(Scene& scene, const std::array<spond*, 7>& sponds, GameObject& view,
                             const ShopPrices& prices) {
    ControlPanel out;
    out.selector = &scene.createObject("playerControler").addComponent<playerControler>();
    out.selector->cam = &view;
    out.controls = &controls(scene, out);
    out.selector->controlers = out.controls;
    for (std::size_t i = 0; i < sponds.size(); ++i) {
        if (sponds[i]) steer(scene, *sponds[i], *out.stick, i >= 3);
    }

    out.shop = &scene.createObject("special").addComponent<special>();
    for (spond* s : sponds) {
        if (s) out.shop->sponds.emplace_back(s);
    }
    packPictures(scene, *out.shop);

    out.power = &scene.createObject("powerManage").addComponent<powerManage>();
    powerManage& p = *out.power;
    Ref<spond>* kinds[] = {&p.Farmersp, &p.Treeesp, &p.Minesp, &p.Swordsp,
                           &p.Archersp, &p.Spearsp, &p.Catsp};
    for (std::size_t i = 0; i < sponds.size(); ++i) *kinds[i] = sponds[i];
    p.special = out.shop;
    boosts(scene, p);

    out.shopPanel = &shopPanel(scene, *out.shop, prices);
    GameObject* shopRoot = out.shopPanel;
    button(scene, "shop", box(1700, 130, 200, 95), "SHOP", "P", nullptr).action = [shopRoot] {
        shopRoot->setActive(!shopRoot->activeSelf());
    };
    // Last, so that its OK button takes the Return key while a message is up.
    out.message = &messagePanel(scene);
    out.shop->phurchase = out.message;
    return out;
}

}  // namespace village
