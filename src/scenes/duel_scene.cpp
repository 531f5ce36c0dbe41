/*
 * Turns a campaign field into a duel by adding a second, computer-run village opposite the
 * player's. The campaign scene is built first and serves as the pattern: Mirror supplies the
 * opposite places, and the player's unit templates are copied and rewired for the other side. A
 * ComputerSide carries that village's objects from step to step, so it has to be filled before the
 * first template is copied. Stock, counters, waits and starting units come from the scene data,
 * with fallbacks for missing entries.
 */
#include "scenes/duel_scene.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "combat/back.h"
#include "combat/catDamage.h"
#include "combat/fighter.h"
#include "combat/position.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "control/controler.h"
#include "core/keys.h"
#include "core/levelManage.h"
#include "core/mainMenu.h"
#include "duel/dualModeManage.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/text.h"
#include "progression/skinGame.h"
#include "scenes/campaign_scene.h"
#include "scenes/control_panel.h"
#include "scenes/mirror.h"
#include "scenes/scene_data.h"
#include "scenes/side_colours.h"
#include "scenes/sides.h"
#include "workers/farming.h"
#include "workers/health.h"
#include "workers/movement.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

using nlohmann::json;

// Plain pointers to objects the scene holds, filled in step by step by buildDuelScene. homePlace
// stays null when the farmer spawner has no template with a movement component. The two retreats
// must not be mixed up: retreat is the computer's own, playerRetreat the player's.
struct ComputerSide {
    GameObject* village = nullptr;
    GameObject* homePlace = nullptr;
    GameObject* safePlace = nullptr;
    spondenemy* registry = nullptr;
    back* retreat = nullptr;
    dualModeManage* manager = nullptr;
    std::vector<Ref<GameObject>> playerHomes;
    back* playerRetreat = nullptr;
};

// One body serves farming, treeCutter and rockmine, which only need to have these member names in
// common.
template <class G>
void computerGatherer(G& g, Mirror& mirror, ComputerSide& side) {
    g.dualmood = true;
    g.dualModeManage = side.manager;
    mirrorGatherer(g, mirror);
}

// The computer's template of a kind: the player's template, copied, mirrored and given the
// right-hand village's flags and places.
GameObject& computerTemplate(Scene& scene, GameObject& player, Mirror& mirror, ComputerSide& side) {
    // The copy is taken first and the changes below go to it, so the player's template keeps its
    // own tag, layer, palette and places.
    GameObject& t = scene.instantiate(player);
    t.tag = "enemy";
    putOnLayer(t, kEnemySideLayer);
    wearPalette(t, kEnemyPalette);
    t.transform().setPosition(mirrored(player.transform().position()));
    // The player steers only the player's units.
    if (auto* steering = t.getComponent<controler>()) steering->setEnabled(false);
    // The computer's village keeps its palette's plain look, whatever the player bought.
    if (auto* wear = t.getComponent<skinGame>()) wear->setEnabled(false);
    if (auto* legs = t.getComponent<movement>()) {
        legs->otherPlayer = true;
        legs->homePlace = side.homePlace;
    }
    if (auto* life = t.getComponent<health>()) {
        life->dualmode = true;
        life->dualModeManage = side.manager;
        life->isEnemy = true;  // its death is the player's kill, not a loss of the player's people
    }
    if (auto* g = t.getComponent<farming>()) computerGatherer(*g, mirror, side);
    if (auto* g = t.getComponent<treeCutter>()) computerGatherer(*g, mirror, side);
    if (auto* g = t.getComponent<rockmine>()) computerGatherer(*g, mirror, side);
    if (auto* f = t.getComponent<fighter>()) {
        f->otherPlayer = true;
        f->dual = true;
        // The pointers cross over: a computer fighter gets the player's retreat and homes, but the
        // computer's own registry. The player's template already points at the computer's retreat
        // by now, and the copy brought that along, so it has to be replaced here.
        f->back = side.playerRetreat;
        f->positions = mirror.list(f->positions);
        f->spondenemy = side.registry;
        f->buildings = side.playerHomes;
    }
    std::vector<catDamage*> stones;
    t.getComponentsInChildren(stones, true);
    for (catDamage* c : stones) c->dualmood = true;
    return t;
}

// Copies only what makes a spawner one kind or another; wait, template and places are set by the
// caller for the computer's side. A new kind flag needs a line here as well.
void copyKind(spond& to, const spond& from) {
    to.isFarmer = from.isFarmer;
    to.isTreecut = from.isTreecut;
    to.isMiner = from.isMiner;
    to.isSword = from.isSword;
    to.isArcher = from.isArcher;
    to.isSprea = from.isSprea;
    to.isCat = from.isCat;
    to.isFightter = from.isFightter;
}

// A missing number starts at 0, and a missing "stock" or "counters" is read as an empty object.
// The data's "stone" goes into rock, and "popular" stands beside those two objects, not inside
// them. A number written as text makes value() throw.
void setStart(dualModeManage& m, const json& c) {
    const json stock = c.value("stock", json::object());
    m.food = stock.value("food", 0.0f);
    m.wood = stock.value("wood", 0.0f);
    m.rock = stock.value("stone", 0.0f);
    const json n = c.value("counters", json::object());
    m.miners = n.value("miners", 0);
    m.trees = n.value("trees", 0);
    m.farmer = n.value("farmer", 0);
    m.swords = n.value("swords", 0);
    m.archers = n.value("archers", 0);
    m.spear = n.value("spear", 0);
    m.catapult = n.value("catapult", 0);
    m.popular = c.value("popular", 0);
}

}  // namespace

void buildDuelScene(Scene& scene, const MenuLayout& layout) {
    const json cfg = readSceneData("duel.json", "duel");
    buildCampaignScene(scene, layout, readShopPrices(cfg.value("shop", json())));
    const json c = cfg.value("computer", json::object());

    spondAll* hub = firstBuilt<spondAll>(scene);
    levelManage* level = firstBuilt<levelManage>(scene);
    mainMenu* menu = firstBuilt<mainMenu>(scene);
    spondenemy* mine = hub && hub->Farmersp ? hub->Farmersp->spondenemy.get() : nullptr;
    // The steps below need all four. Leaving here comes before the first change, so what remains
    // is the campaign scene as it was built.
    if (!hub || !level || !menu || !mine) {
        debugLog("duel: the field came without its village; no computer side");
        return;
    }
    // No enemy army in a duel: the registry only lists the player's people.
    mine->dualmood = true;
    level->dualmood = true;
    menu->dualmood = true;
    const int duelLevel = keys::get(scene.engine().settings(), keys::duallevel);
    if (GameObject* caption = scene.findObject("level caption", true)) {
        if (auto* t = caption->getComponent<Text>()) t->text = "DUEL " + std::to_string(duelLevel);
    }

    ComputerSide side;
    side.playerRetreat = hub->back.get();
    for (const Ref<GameObject>& h : level->playerHome) {
        if (GameObject* home = h.get()) {
            home->tag = "Player";  // the computer's fighters strike what is tagged as the player's
            side.playerHomes.emplace_back(home);
        }
    }
    side.village = &scene.createObject("computer village");
    Mirror mirror(scene);
    spond* kinds[] = {hub->Farmersp.get(), hub->Treeesp.get(),  hub->Minesp.get(),
                      hub->Swordsp.get(),  hub->Archersp.get(), hub->Spearsp.get(),
                      hub->Catsp.get()};
    // The farmer's places stand for the whole computer village: each copied movement component
    // gets this one mirrored home, and each computer spawner the one mirrored safe place below.
    if (kinds[0] && kinds[0]->workers) {
        if (auto* legs = kinds[0]->workers->getComponent<movement>()) {
            side.homePlace = mirror.of(legs->homePlace);
        }
    }
    if (spond* s = kinds[0]) side.safePlace = mirror.of(s->safePlace);

    side.registry = &scene.createObject("spondenemy enemy").addComponent<spondenemy>();
    side.registry->dualmood = true;
    side.retreat = &scene.createObject("back enemy").addComponent<back>();
    side.retreat->spondenemy = side.registry;
    side.retreat->safePlace = side.safePlace;
    side.retreat->setLogSide(1);
    spondAll& enemyHub = scene.createObject("spondAll enemy").addComponent<spondAll>();
    enemyHub.back = side.retreat;

    const json area = c.value("area", json::object());
    GameObject& ground = scene.createObject("dualModeManage");
    // With no "area" in the data this is an 18 by 6 trigger at (15, -1.5), on the computer's
    // right-hand side of the field.
    ground.transform().setPosition(jsonVec(area.value("position", json()), {15, -1.5f}));
    auto& box = ground.addComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = jsonVec(area.value("size", json()), {18, 6});
    dualModeManage& manager = ground.addComponent<dualModeManage>();
    // Has to come before the spawner loop, because the copied gatherers and health components take
    // this pointer as it stands when they are set up.
    side.manager = &manager;
    manager.spondAllenemy = &enemyHub;
    manager.back = side.retreat;
    manager.playerenemy = mine;
    manager.enemyenemy = side.registry;
    manager.home = level->enemyHome[0];
    setStart(manager, c);

    // The player's fighters see the computer's retreat as theirs to besiege.
    for (spond* s : kinds) {
        if (!s || !s->workers) continue;
        if (auto* f = s->workers->getComponent<fighter>()) {
            f->dual = true;
            f->back = side.retreat;
        }
    }

    const json starts = c.value("startUnits", json::array());
    const json waits = c.value("waits", json::object());
    Ref<spond>* slots[] = {&enemyHub.Farmersp, &enemyHub.Treeesp,  &enemyHub.Minesp,
                           &enemyHub.Swordsp,  &enemyHub.Archersp, &enemyHub.Spearsp,
                           &enemyHub.Catsp};
    // The index pairs kinds with slots, so a change of order in one must be made in the other. A
    // kind without a spawner or a template leaves its slot in the computer's hub unset.
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        spond* player = kinds[i];
        if (!player || !player->workers) continue;
        spond& s = scene.createObject("spond enemy " + player->kindName()).addComponent<spond>();
        copyKind(s, *player);
        // The flags are copied before the name is asked for, and the name is then the key into
        // both "startUnits" and "waits".
        const std::string kind = s.kindName();
        s.dualmode = true;
        s.startSpond = false;
        s.dualStartSpond = false;
        // Entries that are not strings are passed over. Listing a kind twice only sets the same
        // flag again; it is not a count.
        for (const json& k : starts) {
            if (k.is_string() && k.get<std::string>() == kind) s.dualStartSpond = true;
        }
        // A kind with no entry takes over the player's wait: if that is 5 and "waits" names only
        // other kinds, the computer's spawner gets 5 too.
        s.wait = waits.value(kind, player->wait);
        s.workers = &computerTemplate(scene, *player->workers, mirror, side);
        s.parentTransform = side.village;
        s.spondenemy = side.registry;
        s.safePlace = side.safePlace;
        *slots[i] = &s;
    }
}

}  // namespace village
