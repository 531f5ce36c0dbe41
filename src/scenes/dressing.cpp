/*
 * Builds the scenery and interface pictures of the menu and the campaign field out of sprites,
 * images and small behaviours. Both entry points start from a camera, because the sky, the night
 * veil and the backdrop are laid out from its position. Colours pass through shared materials: a
 * gradient setter under the time-of-day object and a tint on the drawn object hold the same one.
 * The ground line follows, with props pinned to a spline and handed to a distance culler.
 * Interface pictures come last, attached to buttons and texts that are found by object name and
 * skipped when absent.
 */
#include "scenes/dressing.h"

#include <memory>
#include <string>
#include <vector>

#include "audio_ui/desableObject.h"
#include "audio_ui/highlitebutton.h"
#include "audio_ui/moveCamera.h"
#include "audio_ui/textshow.h"
#include "core/levelManage.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenery/DayNightCycle.h"
#include "scenery/LightColorController.h"
#include "scenery/MaterialColorSetter.h"
#include "scenery/MaterialTint.h"
#include "scenery/NodeAttach.h"
#include "scenery/ParallaxLayer.h"
#include "scenery/SpriteShapeController.h"
#include "scenery/VisibleOnlyDuringNight.h"
#include "scenes/figure_parts.h"

namespace village {
namespace {

// Sorting orders: the backdrop far behind every figure, the night veil in front of them all and
// the lights in front of the veil. Figures sort between about -30 and 90 by their feet.
constexpr int kMountains = -1900, kStars = -1950, kClouds = -1850, kHills = -1800,
              kGround = -1700, kNight = 5000, kLights = 5001;
constexpr float kHorizon = 1.6f;  // world y of the ground's back edge

// The name serves both as object name and as sprite name. The position is set in world space even
// when a parent is given, so a caller that wants a place relative to the parent must set the local
// position afterwards, as the lamp light does.
GameObject& sprite(Scene& scene, const char* name, Vec2 at, int order, Vec2 scale = {1, 1},
                   GameObject* parent = nullptr) {
    GameObject& o = scene.createObject(name, parent);
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = name;
    r.sortingOrder = order;
    return o;
}

// The values used here run from 1 for the veil, sun, moon and stars down to 0.5 for the nearest
// hills: the farther off a layer should seem, the higher its multiplier.
void parallax(GameObject& o, float multiplier) {
    o.addComponent<ParallaxLayer>().multiplier = multiplier;
}

struct Sky {
    GameObject* driver;
    std::shared_ptr<Material> night, sun;
};

// The time-of-day driver with its three colours: the sky, the night veil and the sun's fade.
Sky skyAndLight(Scene& scene, GameObject& camera, bool cycling) {
    GameObject& rig = scene.createObject("time of day");
    // Makes one gradient-driven colour: a setter object under the rig and the material it is
    // given. The same pointer is returned, so whoever tints with it shares the setter's material
    // and not a copy.
    auto material = [&](const char* name, std::vector<Gradient::Key> keys) {
        auto m = std::make_shared<Material>();
        m->name = name;
        auto& s = scene.createObject(name, &rig).addComponent<MaterialColorSetter>();
        s.colorName = "_Color";
        s.gradient.keys = std::move(keys);
        s.materials = {m};
        return m;
    };
    auto skyColour = material("sky", {{0, {0.55f, 0.8f, 0.97f, 1}},
                                      {0.35f, {0.98f, 0.62f, 0.42f, 1}},
                                      {1, {0.05f, 0.08f, 0.2f, 1}}});
    // The veil keeps one dark blue and changes only its alpha, from 0 to 0.5, so at its strongest
    // it half covers the field. The sun reaches alpha 0 at 0.8, before the end of the range.
    Sky sky{
        &rig, material("night", {{0, {0.04f, 0.07f, 0.22f, 0}}, {1, {0.04f, 0.07f, 0.22f, 0.5f}}}),
        material("sun", {{0, {1, 1, 1, 1}}, {0.5f, {1, 0.7f, 0.5f, 0.6f}}, {0.8f, {1, 1, 1, 0}}})};
    auto& driver = rig.addComponent<LightColorController>();
    camera.addComponent<MaterialTint>().material = skyColour;
    if (cycling) rig.addComponent<DayNightCycle>().driver = &driver;

    GameObject& veil = sprite(scene, "night", camera.transform().position(), kNight, {3, 3});
    veil.addComponent<MaterialTint>().material = sky.night;
    parallax(veil, 1);
    return sky;
}

// Mountains, hills, clouds, the sun and moon and stars, the ground: everything behind the field.
void backdrop(Scene& scene, GameObject& camera, const Sky& sky) {
    const Vec2 c = camera.transform().position();
    parallax(sprite(scene, "mountains", {c.x, kHorizon - 0.2f}, kMountains, {1.6f, 0.42f}), 0.85f);
    parallax(sprite(scene, "hills", {c.x - 6, kHorizon - 0.2f}, kHills, {1.5f, 0.32f}), 0.55f);
    parallax(sprite(scene, "hills", {c.x + 18, kHorizon - 0.3f}, kHills, {1.2f, 0.24f}), 0.5f);
    const Vec2 clouds[] = {{-9, 3.2f}, {-1, 3.7f}, {7, 3.0f}, {15, 3.5f}, {24, 3.1f}};
    for (std::size_t i = 0; i < std::size(clouds); ++i)
        parallax(sprite(scene, "cloud", {c.x + clouds[i].x, clouds[i].y}, kClouds,
                        {1.0f - 0.15f * static_cast<float>(i % 3),
                         1.0f - 0.15f * static_cast<float>(i % 3)}),
                 0.9f);
    // Sun and moon share one place, one order behind the clouds, so moving one means moving the
    // other. The sun goes by the alpha of its material, the moon by the night component.
    GameObject& sun = sprite(scene, "sun", {c.x + 6.5f, 2.9f}, kClouds - 1);
    sun.addComponent<MaterialTint>().material = sky.sun;
    parallax(sun, 1);
    GameObject& moon = sprite(scene, "moon", {c.x + 6.5f, 2.9f}, kClouds - 1);
    moon.addComponent<VisibleOnlyDuringNight>();
    parallax(moon, 1);
    for (int i = 0; i < 24; ++i) {
        // A fixed scatter, the same at each build: while x advances by 1.13, (i * 7) % 5 runs 0,
        // 2, 4, 1, 3 and gives the heights 2.6, 3.8, 5.0, 3.2 and 4.4 before it repeats.
        const Vec2 at{c.x - 13 + 1.13f * static_cast<float>(i),
                      2.6f + static_cast<float>((i * 7) % 5) * 0.6f};
        GameObject& star = sprite(scene, "star", at, kStars);
        star.addComponent<VisibleOnlyDuringNight>();
        parallax(star, 1);
    }
    sprite(scene, "ground", {0, kHorizon}, kGround, {2, 1.4f});
}

// The sorting order a prop standing at y would get from the figures' depth rule.
int propOrder(float y) {
    // The cast drops the fraction before the multiplication, so orders come in steps of six and a
    // lower y draws in front. A y of -1.2 gives 3.6, then 3, then 18; a y of -3.6 gives 10.8, then
    // 10, then 60. The steps leave room for small offsets such as the -3 of the pinned props.
    return 6 * static_cast<int>(-3 * y);
}

// The ground's back edge as a spline, with props pinned to its points; far ones are culled.
void groundLine(Scene& scene, GameObject& camera, float left, float right, bool lamps) {
    GameObject& edge = scene.createObject("ground line");
    edge.transform().setPosition({0, kHorizon - 0.45f});
    auto& shape = edge.addComponent<SpriteShapeController>();
    for (float x = left; x <= right; x += 3)
        shape.spline.points.push_back(
            {{x, 0.15f * static_cast<float>((static_cast<int>(x) * 5) % 3)}, {}, {}});

    auto& cull = scene.createObject("far props").addComponent<desableObject>();
    cull.cam = &camera;
    cull.distance = 26;
    const int n = shape.spline.GetPointCount();
    for (int i = 0; i < n; ++i) {
        // The tree test comes first and the lamp test last. Point 12 fits both tree and fence and
        // becomes a tree; point 17 would be a tree too, but turns into a lamp when lamps are
        // wanted.
        const char* kind = i % 5 == 2 ? "tree" : (i % 3 == 0 ? "fence" : "bush");
        if (lamps && i % 4 == 1) kind = "lamp";
        // The prop is created at the origin and left for NodeAttach to place, so its order has to
        // come from the spline point instead. A point at height 0 lies at y 1.15, which gives -18,
        // and the extra -3 puts the prop just behind a figure at that depth.
        const float y = shape.spline.GetPosition(i).y + edge.transform().position().y;
        GameObject& prop = sprite(scene, kind, {0, 0}, propOrder(y) - 3,
                                  std::string(kind) == "tree" ? Vec2{0.8f, 0.8f} : Vec2{1, 1});
        auto& pin = prop.addComponent<NodeAttach>();
        pin.spriteShapeController = &shape;
        pin.index = i;
        pin.yOffset = std::string(kind) == "tree" ? 0.75f : 0;
        cull.objects.emplace_back(&prop);
        if (std::string(kind) == "lamp") {
            GameObject& light = sprite(scene, "lampLight", {0, 1.45f}, kLights, {1, 1}, &prop);
            // sprite() has just used these numbers as a world position. They are set again
            // relative to the lamp, so that the light sits above it wherever the pin puts the
            // lamp.
            light.transform().setLocalPosition({0, 1.45f});
            light.addComponent<VisibleOnlyDuringNight>();
        }
    }
    // Tufts in front of the field, nearest of all.
    for (float x = left + 1.5f; x <= right; x += 7.5f) {
        // The tufts are placed directly and not pinned. At y = -4.6 the depth rule gives 78, and
        // 40 more makes 118, above the figures' range and still far below the night veil.
        GameObject& bush = sprite(scene, "bush", {x, -4.6f}, propOrder(-4.6f) + 40, {0.9f, 0.7f});
        cull.objects.emplace_back(&bush);
    }
}

GameObject* mainCamera(Scene& scene) {
    Camera* c = Camera::main(scene);
    return c ? &c->gameObject() : nullptr;
}

Image& picture(Scene& scene, const char* sprite, RectLayout at, GameObject* parent = nullptr) {
    Image& i = scene.createObject(sprite, parent).addComponent<Image>();
    i.sprite = sprite;
    i.rect = at;
    return i;
}

// A bright border just outside a button, as four bars so that it shows over the button's edge.
GameObject& litFrame(Scene& scene, const RectLayout& r, GameObject& button) {
    GameObject& frame = scene.createObject("lit frame", &button);
    constexpr float kEdge = 8, kGap = 4;
    // The frame starts 12 units outside the button, 8 of bar and 4 of gap, and is 24 larger both
    // ways. A 200 by 60 button at (100, 50) gets a frame at (88, 38) of 224 by 84, whose top bar
    // ends at 46, 4 short of the button. The bars use the button's own coordinates, not offsets
    // from it.
    const Vec2 p = r.position - Vec2{kGap + kEdge, kGap + kEdge};
    const Vec2 size = r.size + Vec2{2 * (kGap + kEdge), 2 * (kGap + kEdge)};
    const RectLayout bars[] = {{p, {size.x, kEdge}},
                               {{p.x, p.y + size.y - kEdge}, {size.x, kEdge}},
                               {p, {kEdge, size.y}},
                               {{p.x + size.x - kEdge, p.y}, {kEdge, size.y}}};
    for (const RectLayout& bar : bars) {
        Image& i = scene.createObject("edge", &frame).addComponent<Image>();
        i.rect = bar;
        i.color = {1.0f, 0.93f, 0.45f, 1};
    }
    frame.setActive(false);
    return frame;
}

// Order buttons that also mark the order in force.
void orderHighlight(Scene& scene) {
    // Two buttons report the same order, defence. The one without an icon gets neither picture nor
    // frame, so it does not replace those already handed to the marks for that order.
    struct Order {
        const char* button;
        const char* order;
        const char* icon;
    } orders[] = {{"attack", "attack", "attack"},
                  {"defend", "defence", "defence"},
                  {"retreat", "back", "back"},
                  {"return", "defence", nullptr}};
    auto& marks = scene.createObject("order highlight").addComponent<highlitebutton>();
    for (const Order& o : orders) {
        GameObject* obj = scene.findObject(o.button);
        Button* b = obj ? obj->getComponent<Button>() : nullptr;
        if (!b) continue;
        if (o.icon) {
            Image& icon = picture(
                scene, o.icon, {{b->rect.position.x - 62, b->rect.position.y + 20}, {56, 56}}, obj);
            GameObject& frame = litFrame(scene, b->rect, *obj);
            if (std::string(o.order) == "attack") marks.attack = &icon, marks.attackFrame = &frame;
            if (std::string(o.order) == "defence")
                marks.defeance = &icon, marks.defenceFrame = &frame;
            if (std::string(o.order) == "back") marks.back = &icon, marks.backFrame = &frame;
        }
        // The button keeps its own operation and marks the order after it.
        Ref<Behaviour> target = b->target;
        // The stored call is copied out now and captured by value, because these locals are gone
        // by the time of a press. Target and mark are checked separately, so a missing one does
        // not stop the other.
        std::string op = b->actionName, arg = b->actionArgument;
        Ref<highlitebutton> mark = &marks;
        std::string order = o.order;
        b->action = [target, op, arg, mark, order] {
            if (Behaviour* t = target.get()) t->call(op, arg);
            if (highlitebutton* m = mark.get()) m->highlite(order);
        };
    }
}

// Pictures beside the HUD's counters: the resources, the people, the wallet.
void hudPictures(Scene& scene) {
    // The two arrays are read with one index, so a new counter needs an entry in both and a higher
    // loop limit.
    const char* labels[] = {"FOOD", "WOOD", "STONE", "PEOPLE", "COINS", "GEMS"};
    const char* icons[] = {"food", "wood", "stoneIcon", "population", "coin", "gem"};
    for (int i = 0; i < 6; ++i) {
        GameObject* caption = scene.findObject(labels[i]);
        Text* t = caption ? caption->getComponent<Text>() : nullptr;
        if (!t) continue;
        // Left of the caption (bold capitals run about two thirds of the font size wide each),
        // clear of the number below it.
        const float captionHalf =
            0.33f * static_cast<float>(t->fontSize) * static_cast<float>(t->text.size());
        // The 44 is the icon's width of 36 and a gap of 8. Take "FOOD" at font size 24 in a rect
        // at x 100, 120 wide: the middle is 160 and half the caption about 31.7, so the icon runs
        // from about 84.3 to 120.3 and the letters begin near 128.3.
        picture(scene, icons[i],
                {{t->rect.position.x + t->rect.size.x / 2 - captionHalf - 44, 10}, {36, 36}});
    }
}

}  // namespace

void dressMenu(Scene& scene) {
    GameObject& camera = scene.createObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().setPosition({0, -1.5f});
    camera.addComponent<Camera>().orthographicSize = 7;
    const Sky sky = skyAndLight(scene, camera, false);
    backdrop(scene, camera, sky);
    groundLine(scene, camera, -30, 30, false);
    sprite(scene, "home", {-8.5f, -1.2f}, propOrder(-1.2f));
    sprite(scene, "tree", {-11.5f, -0.6f}, propOrder(-0.6f), {0.9f, 0.9f});
    sprite(scene, "paddy", {-5, -3.6f}, propOrder(-3.6f));
    sprite(scene, "enemyHome", {9, -1.2f}, propOrder(-1.2f));
    const struct {
        const char* figure;
        Vec2 at;
        bool faceLeft;
    } folk[] = {{"farmer", {-4.5f, -2.2f}, false},    {"sword", {-3.2f, -4.6f}, false},
                {"archer", {-6, -1}, false},          {"enemy", {5.5f, -2.4f}, true},
                {"enemyArcher", {6.6f, -4.2f}, true}, {"cat", {-1.5f, -3.4f}, false}};
    for (const auto& f : folk) {
        GameObject& unit = scene.createObject(f.figure);
        unit.transform().setPosition(f.at);
        unit.transform().setLocalScale({f.faceLeft ? -1.1f : 1.1f, 1.1f});
        addFigure(unit, f.figure).sortingOrder = propOrder(f.at.y);
    }
    Text& title = scene.createObject("title").addComponent<Text>();
    title.rect = {{460, 150}, {1000, 180}};
    title.fontSize = 150;
    title.text = "VILLAGE";
    title.color = {1, 0.97f, 0.85f, 1};
    for (const char* wallet : {"coins", "gems"}) {
        GameObject* o = scene.findObject(wallet);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        if (!t) continue;
        picture(scene, std::string(wallet) == "coins" ? "coin" : "gem",
                {{t->rect.position.x - 52, t->rect.position.y + 8}, {48, 48}});
    }
}

void dressCampaign(Scene& scene) {
    GameObject* camera = mainCamera(scene);
    if (!camera) return;
    const Sky sky = skyAndLight(scene, *camera, true);
    backdrop(scene, *camera, sky);
    groundLine(scene, *camera, -48, 48, true);
    scene.createObject("camera pan").addComponent<moveCamera>().Camera = camera;
    orderHighlight(scene);
    hudPictures(scene);
    // The campaign's caption follows the saved level; the duel and the online match write their own.
    const levelManage* level = scene.findFirst<levelManage>();
    // Both flags are read once, here, so a duel or online scene has to set them before this call
    // to keep its own caption. With no levelManage at all the campaign's caption is used.
    if (level && (level->dualmood || level->multiply)) return;
    if (GameObject* caption = scene.findObject("level caption"))
        if (Text* t = caption->getComponent<Text>())
            scene.createObject("level").addComponent<textshow>().text = t;
}

}  // namespace village
