/*
 * Builds the whole campaign level from campaign.json in one pass. Small helpers create homes,
 * posts, gathering places and figures, while a Field struct carries the markers, parents and lists
 * that later helpers copy into their components. Units are assembled as inactive templates and
 * handed to the spawners and the enemy registry; home defenders are placed live. Order matters
 * throughout: places come before the templates that refer to them, the HUD before the spawners
 * that take its widgets, and the spawners before the control panel that adds steering to their
 * templates.
 */
#include "scenes/campaign_scene.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "audio_ui/audioManage.h"
#include "audio_ui/soundManage.h"
#include "combat/arrow.h"
#include "combat/back.h"
#include "combat/catDamage.h"
#include "combat/enemy.h"
#include "combat/fighter.h"
#include "combat/newArcher.h"
#include "combat/position.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "control/controler.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "core/levelManage.h"
#include "core/load.h"
#include "core/mainMenu.h"
#include "platform/animation/animation_library.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "scenes/campaign_hud.h"
#include "scenes/control_panel.h"
#include "scenes/feedback_parts.h"
#include "scenes/field_scene.h"
#include "scenes/hint_parts.h"
#include "scenes/scene_data.h"
#include "scenes/scene_parts.h"
#include "scenes/sides.h"
#include "scenes/skin_parts.h"
#include "workers/farming.h"
#include "workers/health.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

using nlohmann::json;

GameObject& marker(Scene& scene, const char* name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = scene.createObject(name, parent);
    o.transform().setPosition(at);
    return o;
}

// Four marker objects that bound a figure's walk. The up and down markers are placed at x 0 and
// the left and right ones at y 0, so one coordinate of each carries the limit.
struct Limits {
    GameObject *up, *down, *left, *right;
};

// Handles to the parts that callers go on wiring after figure() returns. The scene holds the
// objects themselves; life stays null when the figure was asked for without health.
struct Figure {
    GameObject* root = nullptr;
    movement* legs = nullptr;
    Animator* animator = nullptr;
    health* life = nullptr;
};

// A walking figure of sprite parts sorted by its feet, with a trigger body for melee contacts.
Figure figure(Scene& scene, const std::string& kind, const char* tag, Vec2 at, float step,
              const Limits& limits, bool withHealth) {
    Figure f;
    // The kind string does several jobs: it names the object, picks the animation controller and
    // prefixes the part sprites, so kind "cat" needs a controller "cat" and sprites "cat.body",
    // "cat.head" and "cat.tool".
    GameObject& root = scene.createObject(kind);
    f.root = &root;
    root.tag = tag;
    root.layer = sideLayer(tag);
    root.transform().setPosition(at);
    f.animator = &root.addComponent<Animator>();
    f.animator->setController(playAnimations().controller(kind));
    // An empty child left at the root's own position. All three parts sort by this one point, so a
    // figure is ordered in depth as a whole and not part by part.
    GameObject& feet = scene.createObject("feet", &root);
    f.legs = &root.addComponent<movement>();
    f.legs->step = step;
    f.legs->animator = f.animator;
    f.legs->limitUp = limits.up;
    f.legs->limitDown = limits.down;
    f.legs->limitLeft = limits.left;
    f.legs->limitRight = limits.right;
    // Decided by the figure's name, not by the hub's short kind "c", so the kind's "name" entry in
    // the configuration must be exactly "cat" for this to be set.
    f.legs->isCat = kind == "cat";
    const char* parts[] = {"body", "head", "tool"};
    const Vec2 places[] = {{0, 0.6f}, {0, 1.3f}, {0.35f, 0.7f}};
    for (int i = 0; i < 3; ++i) {
        GameObject& p = scene.createObject(parts[i], &root);
        p.transform().setLocalPosition(places[i]);
        p.addComponent<SpriteRenderer>().sprite = kind + "." + parts[i];
        auto& sort = p.addComponent<sorttingOrder>();
        // Offsets 1, 2 and 3 keep body, head and tool in a fixed order among themselves, since
        // they share the same feet.
        sort.oeeset = i + 1;
        sort.groundHit = &feet;
        f.legs->sortting.emplace_back(&sort);
    }
    // A plain body: contacts are reported only where a trigger takes part (a melee fighter's
    // reach, a home, a field, a stone's impact), which keeps a crowded battle cheap.
    auto& body = root.addComponent<BoxCollider2D>();
    // The offset is half the height, so the box rises from the feet to 1.6. unitTemplate later
    // widens it for melee fighters and relies on the 0.9 width of their opponents.
    body.size = {0.9f, 1.6f};
    body.offset = {0, 0.8f};
    if (withHealth) {
        f.life = &root.addComponent<health>();
        GameObject& bar = scene.createObject("healthBar", &root);
        bar.transform().setLocalPosition({0, 1.9f});
        f.life->slider = &bar.addComponent<Slider>();
        f.life->sliderObj = &bar;
    }
    root.addComponent<soundManage>().isTree = kind == "woodcutter";
    return f;
}

// The undrawn arrow or stone a shooter copies at each shot.
arrow& launcher(Scene& scene, GameObject& shooter, GameObject& flights, bool stone, float range) {
    // The launcher is a child of the shooter, so it is copied along with a unit template. Flying
    // copies get the separate flights object as their parent instead. The range argument is read
    // for stones alone; the value passed for an arrow has no effect.
    GameObject& o = scene.createObject(stone ? "stone" : "arrow", &shooter);
    o.layer = shooter.layer;  // its flying copies belong to the shooter's side
    o.transform().setLocalPosition({0.3f, 1.0f});
    auto& sprite = o.addComponent<SpriteRenderer>();
    sprite.sprite = stone ? "stone" : "arrow";
    sprite.setEnabled(false);
    auto& a = o.addComponent<arrow>();
    a.parent = &flights;
    a.isarrow = !stone;
    if (stone) {
        a.damageRange = range;
        // Set large because the flights parent is scaled down: with the default projectileScale of
        // 0.01, a local scale of 60 comes to 0.6. Changing one number means changing the other.
        a.localScal = {60, 60};
        auto& anim = o.addComponent<Animator>();
        anim.setController(playAnimations().controller("stone"));
        a.animator = &anim;
        auto& area = o.addComponent<CircleCollider2D>();
        // The impact area and its damage component both start switched off, so a stone that is
        // merely carried as a template neither touches nor hurts.
        area.isTrigger = true;
        area.radius = 2;
        area.setEnabled(false);
        auto& hurt = o.addComponent<catDamage>();
        hurt.setEnabled(false);
        a.catDamage = &hurt;
    }
    return a;
}

// Makes one post for each row and column pair, row by row, so the list order follows the
// configuration. The offset is subtracted: a stand at (-10, -1) with offset (-3, 1) puts the post
// at (-7, -2), and adding the offset leads back to the stand. If rows or columns are missing, the
// list is empty.
std::vector<Ref<position>> posts(Scene& scene, const json& grid, Vec2 standOffset,
                                 const char* name) {
    std::vector<Ref<position>> out;
    for (const json& y : grid.value("rows", json::array())) {
        for (const json& x : grid.value("columns", json::array())) {
            // A post's first occupant stands at `standOffset` from it; the grid gives the stands.
            const Vec2 stand{x.get<float>(), y.get<float>()};
            out.emplace_back(&marker(scene, name, stand - standOffset).addComponent<position>());
        }
    }
    return out;
}

// Makes the places a gatherer works at, one per listed point, for paddies, trees and rocks alike.
// The name serves as object name, tag and sprite, so it must match all three uses. Size is given
// before scaling: a rock's 0.015 by 0.01 at the default scale of 108 comes to 1.62 by 1.08.
template <class Node>
std::vector<Ref<Node>> nodes(Scene& scene, const json& list, const char* name, Vec2 size,
                             float scale) {
    std::vector<Ref<Node>> out;
    for (const json& at : list) {
        GameObject& o = marker(scene, name, jsonVec(at));
        o.tag = name;
        o.transform().setLocalScale({scale, scale});
        o.addComponent<SpriteRenderer>().sprite = name;
        auto& sort = o.addComponent<sorttingOrder>();
        sort.staticObject = true;
        sort.isScal = true;
        auto& area = o.addComponent<BoxCollider2D>();
        area.isTrigger = true;
        area.size = size;
        out.emplace_back(&o.addComponent<Node>());
    }
    return out;
}

// Makes one side's homes with collider, health and bar. Enemy homes carry the same "enemy" tag as
// enemy figures. They can stay plain colliders because a melee fighter's own body is the trigger;
// the village's homes must be triggers, since the gatherers' bodies are plain.
std::vector<Ref<GameObject>> homes(Scene& scene, const json& list, bool enemySide, Vec2 size) {
    std::vector<Ref<GameObject>> out;
    for (const json& at : list) {
        GameObject& h = marker(scene, enemySide ? "enemy home" : "home", jsonVec(at));
        h.tag = enemySide ? "enemy" : "home";
        h.addComponent<Animator>().setController(playAnimations().controller("home"));
        h.addComponent<SpriteRenderer>().sprite = enemySide ? "enemyHome" : "home";
        h.addComponent<sorttingOrder>().staticObject = true;
        auto& area = h.addComponent<BoxCollider2D>();
        area.isTrigger = !enemySide;  // the village's gatherers pay in on touching their homes
        area.size = size;
        area.offset = {0, size.y / 2};
        auto& life = h.addComponent<health>();
        life.ishome = true;
        life.isEnemy = enemySide;
        GameObject& bar = scene.createObject("healthBar", &h);
        // The bar floats 0.3 above the collider's top, at 3.3 for the default height of 3.
        bar.transform().setLocalPosition({0, size.y + 0.3f});
        life.slider = &bar.addComponent<Slider>();
        life.sliderObj = &bar;
        out.emplace_back(&h);
    }
    return out;
}

// Working state of a single build, filled step by step in buildCampaignScene. Templates copy lists
// and pointers out of it when they are made, so anything added to it afterwards does not reach
// them.
struct Field {
    json cfg;
    Limits limits{};
    GameObject* flights = nullptr;  // parent of flying arrows and stones
    GameObject* village = nullptr;  // parent of the village's units
    GameObject* army = nullptr;     // parent of the enemy copies
    GameObject* middle = nullptr;
    GameObject* safePlace = nullptr;
    GameObject* homePlace = nullptr;
    std::vector<Ref<GameObject>> playerHomes, enemyHomes;
    std::vector<Ref<position>> playerPosts, enemyPosts;
    spondenemy* registry = nullptr;
    back* retreat = nullptr;
};

// Builds the inactive unit that a spawner uses as its pattern. kindName is the hub's short name
// and decides the behaviour; the configured "name" decides the look and falls back to the short
// name when absent.
GameObject& unitTemplate(Scene& scene, Field& f, const std::string& kindName, const json& k) {
    const std::string kind = k.value("name", kindName);
    // Anything other than the three gatherer kinds counts as a fighter, so a new gatherer kind has
    // to be added both here and in the branches below.
    const bool fighterKind = !(kindName == "f" || kindName == "t" || kindName == "m");
    Figure fig =
        figure(scene, kind, "Player", jsonVec(f.cfg.value("playerSpawn", json()), {-19, -1.5f}),
               k.value("step", 1.0f), f.limits, true);
    fig.legs->homePlace = f.homePlace;
    // Goes after figure() because the skin is put on parts that must already exist. An empty key
    // means the kind has no skin to wear.
    if (const std::string key = skinKeyOf(kindName); !key.empty()) wearSavedSkin(*fig.root, key);
    if (!fighterKind) {
        const json nodesCfg = f.cfg;
        Gatherer* g = nullptr;
        if (kindName == "f") {
            auto& farmer = fig.root->addComponent<farming>();
            fig.legs->isFarmer = true;
            farmer.paddys =
                nodes<paddy>(scene, f.cfg.value("paddies", json::array()), "paddy", {2, 1.2f}, 1);
            g = &farmer;
        } else if (kindName == "t") {
            auto& cutter = fig.root->addComponent<treeCutter>();
            cutter.trees =
                nodes<tree>(scene, f.cfg.value("trees", json::array()), "tree", {0.8f, 2}, 1);
            const Vec2 spot = jsonVec(f.cfg.value("woodcutterSpot", json()), {1.2f, 0.3f});
            cutter.adjX = spot.x;
            cutter.adjY = spot.y;
            g = &cutter;
        } else {
            auto& miner = fig.root->addComponent<rockmine>();
            miner.rocks = nodes<rock>(scene, f.cfg.value("rocks", json::array()), "rock",
                                      {0.015f, 0.01f}, f.cfg.value("rockScale", 108.0f));
            g = &miner;
        }
        // Each branch above has set g, so the legs are joined here once for all three gatherers.
        // Their steering is joined later by the control panel.
        g->movement = fig.legs;
    } else {
        auto& unit = fig.root->addComponent<fighter>();
        unit.movement = fig.legs;
        unit.animator = fig.animator;
        unit.positions = f.playerPosts;
        unit.spondenemy = f.registry;
        unit.buildings = f.enemyHomes;
        unit.middle = f.middle;
        unit.fightRate = k.value("fightRate", 2.0f);
        unit.distanceEnemy = k.value("reach", 1.5f);
        unit.moveDistance = k.value("moveDistance", 2.0f);
        unit.enemyDistanceY = k.value("reachY", 0.1f);
        unit.archer = k.value("ranged", false);
        // Read from the kind's entry, while the legs take their own flag from the figure's name.
        // Both entries must describe a cat for the walk and the weapon to agree; this one chooses
        // a stone over an arrow when the unit is ranged.
        unit.isCat = k.value("isCat", false);
        if (unit.archer) {
            unit.arrow =
                &launcher(scene, *fig.root, *f.flights, unit.isCat, k.value("stoneRange", 2.0f));
        } else {
            // A melee strike lands on what the body touches: a trigger as wide as the reach.
            auto* body = fig.root->getComponent<BoxCollider2D>();
            body->isTrigger = true;
            // Half the width is the reach less 0.3, and a plain opponent adds its own half width
            // of 0.45. For a reach of 1.5 the box is 2.4 wide and touches at centre distances up
            // to 1.2 + 0.45 = 1.65, just beyond the reach. A reach must stay above 0.3 or the
            // width is no longer positive.
            body->size.x = 2 * unit.distanceEnemy - 0.6f;
        }
    }
    // Switched off last, once everything is wired, so the pattern itself takes no part in the
    // battle.
    fig.root->setActive(false);
    return *fig.root;
}

// Builds the inactive pattern for one of the two enemy types. It copies the enemy posts, the
// village's homes and the retreat object from the field, so those must be set first. Both types
// share one spawn point.
GameObject& enemyTemplate(Scene& scene, Field& f, bool archer) {
    const json army = f.cfg.value("army", json::object());
    Figure fig = figure(scene, archer ? "enemyArcher" : "enemy", "enemy",
                        jsonVec(f.cfg.value("enemySpawn", json()), {23, -1.5f}),
                        army.value("step", 1.0f), f.limits, true);
    fig.life->isEnemy = true;
    auto& e = fig.root->addComponent<enemy>();
    e.movement = fig.legs;
    e.animator = fig.animator;
    e.positions = f.enemyPosts;
    e.buildings = f.playerHomes;
    e.back = f.retreat;
    e.isarcher = archer;
    if (archer) e.arrow = &launcher(scene, *fig.root, *f.flights, false, 0.5f);
    fig.root->setActive(false);
    return *fig.root;
}

// Places the home archers directly as live figures, one per configured stand, with no template or
// spawner. They get no health component or bar, and they all share one firing line marker. Without
// any stands the list is empty and the retreat object has no defenders to order.
std::vector<Ref<newArcher>> defenders(Scene& scene, Field& f) {
    const json d = f.cfg.value("defenders", json::object());
    GameObject& line =
        marker(scene, "firing line", jsonVec(d.value("firingLine", json()), {-19.5f, -1.5f}));
    std::vector<Ref<newArcher>> out;
    for (const json& stand : d.value("stands", json::array())) {
        const Vec2 at = jsonVec(stand);
        // Each defender has a post of its own, at its stand less the first occupant's offset.
        std::vector<Ref<position>> own{
            &marker(scene, "defender post", at - Vec2{-3, 1}).addComponent<position>()};
        Figure fig =
            figure(scene, "homeArcher", "Player", at, d.value("step", 1.0f), f.limits, false);
        auto& a = fig.root->addComponent<newArcher>();
        a.movement = fig.legs;
        a.animator = fig.animator;
        // A list of one, so that a defender is offered its own post and never one of the shared
        // posts given to the spawned fighters.
        a.positions = own;
        a.position1 = &line;
        a.buildings = f.enemyHomes;
        a.spondenemy = f.registry;
        a.distanceEnemy = d.value("reach", 1.5f);
        a.moveDistance = d.value("moveDistance", 2.0f);
        a.enemyDistanceY = d.value("reachY", 0.1f);
        a.arrow = &launcher(scene, *fig.root, *f.flights, false, 0.5f);
        out.emplace_back(&a);
    }
    return out;
}

// Turns the short kind name into the spawner's flags, at most one of the seven being true. The
// fighter flag is worked out from four of them and so has to come last; an unknown name leaves all
// of them false.
void setFlags(spond& s, const std::string& kind) {
    s.isFarmer = kind == "f";
    s.isTreecut = kind == "t";
    s.isMiner = kind == "m";
    s.isSword = kind == "s";
    s.isArcher = kind == "a";
    s.isSprea = kind == "sp";
    s.isCat = kind == "c";
    s.isFightter = s.isSword || s.isArcher || s.isSprea || s.isCat;
}

}  // namespace

// The set is what animations.json is checked against. A new component whose methods are called by
// animation events needs its own line here, or its operations will be reported as faults.
std::set<std::string> playOperations() {
    std::set<std::string> names = animationOperations();
    collectOperations<fighter>(names);
    collectOperations<enemy>(names);
    collectOperations<newArcher>(names);
    return names;
}

// Loaded on the first call and kept for the rest of the run, so later scenes share one library and
// edits to the data file need a restart. Faults are logged once, and the library is returned even
// when there were some.
const AnimationLibrary& playAnimations() {
    static const AnimationLibrary library = [] {
        std::vector<std::string> errors;
        AnimationLibrary lib =
            AnimationLibrary::load(dataFolder() + "/animations.json", playOperations(), &errors);
        for (const std::string& e : errors) debugLog(e);
        return lib;
    }();
    return library;
}

void buildCampaignScene(Scene& scene, const MenuLayout& layout) {
    buildCampaignScene(scene, layout, ShopPrices{}, true);
}

void buildCampaignScene(Scene& scene, const MenuLayout& layout, const ShopPrices& prices,
                        bool firstGameHints) {
    Field f;
    f.cfg = readSceneData("campaign.json", "campaign");
    // A reference into the field, not a copy, so f.cfg must not be replaced while the build goes
    // on.
    const json& cfg = f.cfg;
    const int level = keys::get(scene.engine().settings(), keys::level);

    colletion& ledger = scene.createObject("colletion").addComponent<colletion>();
    keepSidesApart(scene.engine());

    const json cam = cfg.value("camera", json::object());
    GameObject& view =
        marker(scene, "Main Camera", jsonVec(cam.value("position", json()), {0, -1.5f}));
    view.tag = "MainCamera";
    view.addComponent<Camera>().orthographicSize = cam.value("size", 7.0f);

    const json lim = cfg.value("limits", json::object());
    f.limits = {&marker(scene, "limitUp", {0, lim.value("up", 0.5f)}),
                &marker(scene, "limitDown", {0, lim.value("down", -3.5f)}),
                &marker(scene, "limitLeft", {lim.value("left", -24.0f), 0}),
                &marker(scene, "limitRight", {lim.value("right", 24.0f), 0})};
    f.middle = &marker(scene, "middle", {cfg.value("middle", 0.0f), 0});
    f.safePlace =
        &marker(scene, "safePlace", jsonVec(cfg.value("safePlace", json()), {-26, -1.5f}));
    f.homePlace =
        &marker(scene, "homePlace", jsonVec(cfg.value("homePlace", json()), {-19, -1.5f}));
    f.flights = &scene.createObject("projectiles");
    const float flightScale = cfg.value("projectileScale", 0.01f);
    // Everything in flight hangs under this scaled parent, which is why the launcher's stone asks
    // for such a large local scale.
    f.flights->transform().setLocalScale({flightScale, flightScale});
    f.village = &scene.createObject("village");
    f.army = &scene.createObject("army");

    // Homes start before the level manager, which then sets the enemy homes' health.
    const Vec2 homeSize = jsonVec(cfg.value("homeSize", json()), {3, 3});
    f.playerHomes = homes(scene, cfg.value("playerHomes", json::array()), false, homeSize);
    f.enemyHomes = homes(scene, cfg.value("enemyHomes", json::array()), true, homeSize);
    const json grid = cfg.value("posts", json::object());
    f.playerPosts = posts(scene, grid.value("player", json::object()), {-3, 1}, "post");
    f.enemyPosts = posts(scene, grid.value("enemy", json::object()), {-1.5f, 1}, "enemy post");

    // The army starts before the spawners so that their free units reach every enemy.
    f.registry = &scene.createObject("spondenemy").addComponent<spondenemy>();
    // Has to exist before the enemy templates, which copy this pointer, and before the HUD, which
    // binds buttons to it.
    f.retreat = &scene.createObject("back").addComponent<back>();
    f.retreat->spondenemy = f.registry;
    f.retreat->safePlace = f.safePlace;
    const json army = cfg.value("army", json::object());
    f.registry->numOfEnemy = army.value("numOfEnemy", 30);
    f.registry->parentTransform = f.army;
    // Made only now because the templates copy posts, homes and the retreat object, all of which
    // are complete at this point.
    f.registry->enemy = &enemyTemplate(scene, f, false);
    f.registry->enemyArcher = &enemyTemplate(scene, f, true);
    // The registry watches the first home alone; with no homes configured the reference is left
    // unset instead of reading past the end of the list.
    if (!f.playerHomes.empty()) f.registry->home = f.playerHomes[0]->getComponent<health>();
    f.retreat->fighters = defenders(scene, f);

    spondAll& hub = scene.createObject("spondAll").addComponent<spondAll>();
    hub.back = f.retreat;
    hub.colletion = &ledger;

    const LoadingScreen loading = addLoadingScreen(scene, layout);
    load& loader = scene.createObject("loader").addComponent<load>();
    loader.loadingScreen = loading.screen;
    loader.slider = loading.bar;
    loader.text = loading.percent;
    mainMenu& menu = scene.createObject("mainMenu").addComponent<mainMenu>();
    menu.load = &loader;

    // Built before the spawners, since each of them takes its cancel button, cooldown image and
    // labels from it.
    const CampaignHud hud = buildCampaignHud(scene, hub, *f.retreat, menu, ledger, level);
    menu.pauseMenu = hud.pauseMenu;
    menu.winMenu = hud.winMenu;
    menu.defeteMenu = hud.defeteMenu;
    menu.coinTxt = hud.coinsWon;
    menu.gemTxt = hud.gemsWon;
    menu.upTxt = hud.pointsWon;

    const json kinds = cfg.value("kinds", json::object());
    // Must follow the order of CampaignHud::kindNames. The index i ties together a kind's name,
    // its HUD controls and its hub slot, so a swap here would connect one kind's buttons to
    // another kind's spawner.
    Ref<spond>* slots[] = {&hub.Farmersp, &hub.Treeesp, &hub.Minesp, &hub.Swordsp,
                           &hub.Archersp, &hub.Spearsp, &hub.Catsp};
    for (std::size_t i = 0; i < CampaignHud::kindNames.size(); ++i) {
        const std::string kind = CampaignHud::kindNames[i];
        // A kind missing from the configuration still gets a spawner, with the defaults below: it
        // costs nothing, waits 3 and does not start by itself.
        const json k = kinds.value(kind, json::object());
        spond& s = scene.createObject("spond " + kind).addComponent<spond>();
        setFlags(s, kind);
        s.workers = &unitTemplate(scene, f, kind, k);
        s.parentTransform = f.village;
        s.spondenemy = f.registry;
        s.safePlace = f.safePlace;
        s.food = k.value("food", 0);
        s.wood = k.value("wood", 0);
        s.stone = k.value("stone", 0);
        s.wait = k.value("wait", 3.0f);
        s.startSpond = k.value("start", false);
        const CampaignHud::Kind& controls = hud.kinds[i];
        s.button = controls.cancel;
        s.image = controls.cooldown;
        s.numOfWorkersTxt = controls.waiting;
        s.foodtext = controls.food;
        s.woodtext = controls.wood;
        s.stonetext = controls.stone;
        *slots[i] = &s;
    }

    levelManage& manager = scene.createObject("levelManage").addComponent<levelManage>();
    manager.mainMenu = &menu;
    manager.spondenemy = f.registry;
    // The manager is given two homes a side at most. Further homes in the configuration are built
    // but not handed to it, and with fewer than two the remaining entries stay unset.
    for (std::size_t i = 0; i < 2 && i < f.enemyHomes.size(); ++i)
        manager.enemyHome[i] = f.enemyHomes[i];
    for (std::size_t i = 0; i < 2 && i < f.playerHomes.size(); ++i)
        manager.playerHome[i] = f.playerHomes[i];
    manager.wait = army.value("wait", 14.0f);
    manager.waitDec = army.value("waitDec", 0.35f);
    manager.health = army.value("health", 60.0f);
    manager.damage = army.value("damage", 10.0f);
    manager.enemyHomeHealth = army.value("enemyHomeHealth", 2500.0f);
    // Indices 4, 5 and 6 are "a", "sp" and "c" in kindNames. Only these three have their locked
    // placeholders passed on here.
    manager.archer = hud.kinds[4].buy;
    manager.archer1 = hud.kinds[4].locked;
    manager.spear = hud.kinds[5].buy;
    manager.spear1 = hud.kinds[5].locked;
    manager.cat = hud.kinds[6].buy;
    manager.cat1 = hud.kinds[6].locked;

    // Comes after the spawner loop because it adds steering to each spawner's template. The array
    // keeps the order of the slots: entries from index 3 on are steered as fighters.
    const ControlPanel panel =
        addControlPanel(scene,
                        {hub.Farmersp.get(), hub.Treeesp.get(), hub.Minesp.get(), hub.Swordsp.get(),
                         hub.Archersp.get(), hub.Spearsp.get(), hub.Catsp.get()},
                        view, prices);
    addFeedback(scene, hub, panel.shop);
    // Fighters take their joystick steering from their template, as the gatherers do.
    for (const Ref<spond>* slot : slots) {
        GameObject* t = (*slot)->workers.get();
        // The panel puts a steering component on every template but links it to gatherers only, so
        // fighters are linked here. Gatherer templates have no fighter component and are passed
        // over.
        auto* unit = t ? t->getComponent<fighter>() : nullptr;
        if (unit) unit->controler = t->getComponent<controler>();
    }
    // Goes last because the hints are handed the finished hub, retreat object, enemy registry and
    // level manager.
    if (firstGameHints) addFirstGameHints(scene, hub, *f.retreat, *f.registry, manager, level);
}

}  // namespace village
