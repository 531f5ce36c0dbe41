/*
 * Builds the player's side of a field from field.json, with defaults in code for missing keys.
 * buildFieldScene works from the ground up: the time scale, sound and camera, then the limit
 * markers and the home, then the paddies, trees and rocks, and last the three gatherers, since
 * each gatherer is given the limits, the home place and the nodes it works on. The templates keep
 * gatherers and nodes alike in wiring and let the component type vary. Objects belong to the
 * scene; the pointers and Refs passed around here only refer to them.
 */
#include "scenes/field_scene.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "audio_ui/audioManage.h"
#include "audio_ui/soundManage.h"
#include "audio_ui/soundTable.h"
#include "core/colletion.h"
#include "platform/animation/animation_library.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/ui/slider.h"
#include "scenes/campaign_scene.h"
#include "scenes/scene_data.h"
#include "workers/farming.h"
#include "workers/health.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

using nlohmann::json;

GameObject& marker(Scene& scene, const char* name, Vec2 at) {
    GameObject& o = scene.createObject(name);
    o.transform().setPosition(at);
    return o;
}

// A sprite part of a figure, sorted by the figure's feet.
sorttingOrder& part(Scene& scene, GameObject& figure, const std::string& sprite, const char* name,
                    Vec2 at, int order, GameObject& feet) {
    GameObject& p = scene.createObject(name, &figure);
    p.transform().setLocalPosition(at);
    p.addComponent<SpriteRenderer>().sprite = sprite;
    auto& sort = p.addComponent<sorttingOrder>();
    // The offset separates parts that share the same feet: body 1, head 2 and tool 3 keep their
    // order within a figure, while the figure as a whole sorts by where it stands.
    sort.oeeset = order;
    sort.groundHit = &feet;
    return sort;
}

struct Limits {
    GameObject *up, *down, *left, *right;
};

struct Figure {
    GameObject* root;
    movement* legs;
};

// kind serves as the object's name, the key of its animation controller and the prefix of its
// sprites, so "farmer" gives "farmer.body", "farmer.head" and "farmer.tool". A new kind needs
// entries under all of these. The legs are returned beside the root so that gatherer can link them
// without a lookup.
Figure figure(Scene& scene, const std::string& kind, const json& cfg, const Limits& limits,
              GameObject& homePlace, bool farmer) {
    GameObject& root = scene.createObject(kind);
    root.tag = "Player";
    // A missing position reaches jsonVec as null, beside the fallback (-15, -1).
    root.transform().setPosition(jsonVec(cfg.value("position", json()), {-15, -1}));
    auto& animator = root.addComponent<Animator>();
    animator.setController(gameAnimations().controller(kind));
    GameObject& feet = scene.createObject("feet", &root);
    auto& legs = root.addComponent<movement>();
    legs.isFarmer = farmer;
    legs.step = cfg.value("step", 1.0f);
    legs.animator = &animator;
    legs.homePlace = &homePlace;
    legs.limitUp = limits.up;
    legs.limitDown = limits.down;
    legs.limitLeft = limits.left;
    legs.limitRight = limits.right;
    legs.sortting = {&part(scene, root, kind + ".body", "body", {0, 0.6f}, 1, feet),
                     &part(scene, root, kind + ".head", "head", {0, 1.3f}, 2, feet),
                     &part(scene, root, kind + ".tool", "tool", {0.35f, 0.7f}, 3, feet)};
    // The root stands at the feet, so the box is lifted by half its height: 0.8 up with a height
    // of 1.6 covers y from 0 to 1.6. The health bar at 1.9 clears it.
    auto& box = root.addComponent<BoxCollider2D>();
    box.size = {0.8f, 1.6f};
    box.offset = {0, 0.8f};
    auto& life = root.addComponent<health>();
    GameObject& bar = scene.createObject("healthBar", &root);
    bar.transform().setLocalPosition({0, 1.9f});
    life.slider = &bar.addComponent<Slider>();
    life.sliderObj = &bar;
    root.addComponent<soundManage>().isTree = kind == "woodcutter";
    return {&root, &legs};
}

// Works for any component that has movement, maxAmount and rate. The caller sets the nodes,
// because each type names its list differently: paddys, trees or rocks.
template <class G>
G& gatherer(Figure f, const json& cfg) {
    auto& g = f.root->addComponent<G>();
    g.movement = f.legs;
    g.maxAmount = cfg.value("bag", 200.0f);
    g.rate = cfg.value("rate", 0.25f);
    return g;
}

// Builds one node per position, in file order; an empty list gives no nodes. name is both the
// object's name and its sprite, and the returned Refs are what the gatherers get as their work
// list.
template <class Node>
std::vector<Ref<Node>> nodes(Scene& scene, const json& list, const char* name, const char* tag,
                             Vec2 size, float scale) {
    std::vector<Ref<Node>> out;
    for (const json& at : list) {
        GameObject& o = scene.createObject(name);
        o.tag = tag;
        o.transform().setPosition(jsonVec(at));
        o.transform().setLocalScale({scale, scale});
        auto& sprite = o.addComponent<SpriteRenderer>();
        sprite.sprite = name;
        auto& sort = o.addComponent<sorttingOrder>();
        sort.staticObject = true;
        sort.isScal = true;  // the node's size shows what is left
        auto& box = o.addComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = size;
        out.emplace_back(&o.addComponent<Node>());
    }
    return out;
}

}  // namespace

// A set, so an operation declared by several of these classes is listed once.
std::set<std::string> animationOperations() {
    std::set<std::string> names;
    collectOperations<farming>(names);
    collectOperations<treeCutter>(names);
    collectOperations<rockmine>(names);
    collectOperations<health>(names);
    collectOperations<soundManage>(names);
    return names;
}

// One library for every scene, checked against the operations of all the play scene's classes.
const AnimationLibrary& gameAnimations() {
    return playAnimations();
}

void buildFieldScene(Scene& scene) {
    const json cfg = readSceneData("field.json", "field");
    scene.engine().time().setTimeScale(cfg.value("timeScale", 1.5f));

    // An audioManage left from an earlier scene is reused, so the sound table is loaded and its
    // errors logged only when no instance exists.
    if (!audioManage::instance) {
        std::vector<std::string> errors;
        scene.createObject("audio").addComponent<audioManage>().sounds =
            loadSoundTable(dataFolder() + "/sounds.json", &errors);
        for (const std::string& e : errors) debugLog(e);
    }
    scene.createObject("colletion").addComponent<colletion>();

    const json cam = cfg.value("camera", json::object());
    GameObject& view =
        marker(scene, "Main Camera", jsonVec(cam.value("position", json()), {-10, -1.5f}));
    view.tag = "MainCamera";
    view.addComponent<Camera>().orthographicSize = cam.value("size", 5.0f);

    const json lim = cfg.value("limits", json::object());
    // Each marker carries its limit on one axis and 0 on the other: up 0.5 gives (0, 0.5), left
    // -19 gives (-19, 0).
    const Limits limits{&marker(scene, "limitUp", {0, lim.value("up", 0.5f)}),
                        &marker(scene, "limitDown", {0, lim.value("down", -3.5f)}),
                        &marker(scene, "limitLeft", {lim.value("left", -19.0f), 0}),
                        &marker(scene, "limitRight", {lim.value("right", 19.0f), 0})};

    const json h = cfg.value("home", json::object());
    GameObject& home = marker(scene, "home", jsonVec(h.value("position", json()), {-17, -1}));
    home.tag = "home";
    home.addComponent<Animator>().setController(gameAnimations().controller("home"));
    home.addComponent<SpriteRenderer>().sprite = "home";
    home.addComponent<sorttingOrder>().staticObject = true;
    auto& homeArea = home.addComponent<BoxCollider2D>();
    homeArea.isTrigger = true;
    homeArea.size = jsonVec(h.value("size", json()), {3, 3});
    home.addComponent<health>().ishome = true;
    GameObject& homePlace =
        marker(scene, "homePlace", jsonVec(cfg.value("homePlace", json()), {-15, -1.5f}));

    const auto paddies = nodes<paddy>(scene, cfg.value("paddies", json::array()), "paddy", "paddy",
                                      jsonVec(cfg.value("paddySize", json()), {2, 1.2f}), 1);
    const auto trees = nodes<tree>(scene, cfg.value("trees", json::array()), "tree", "tree",
                                   jsonVec(cfg.value("treeSize", json()), {0.8f, 2}), 1);
    // The rock box is given before scaling: 0.015 by 0.01 at scale 108 comes to 1.62 by 1.08, so
    // rockSize and rockScale have to be changed together.
    const auto rocks = nodes<rock>(scene, cfg.value("rocks", json::array()), "rock", "rock",
                                   jsonVec(cfg.value("rockSize", json()), {0.015f, 0.01f}),
                                   cfg.value("rockScale", 108.0f));

    const json g = cfg.value("gatherers", json::object());
    const json fc = g.value("farmer", json::object());
    gatherer<farming>(figure(scene, "farmer", fc, limits, homePlace, true), fc).paddys = paddies;
    const json wc = g.value("woodcutter", json::object());
    auto& cutter =
        gatherer<treeCutter>(figure(scene, "woodcutter", wc, limits, homePlace, false), wc);
    cutter.trees = trees;
    cutter.adjX = wc.value("adjX", 1.2f);
    cutter.adjY = wc.value("adjY", 0.3f);
    const json mc = g.value("miner", json::object());
    gatherer<rockmine>(figure(scene, "miner", mc, limits, homePlace, false), mc).rocks = rocks;
}

}  // namespace village
