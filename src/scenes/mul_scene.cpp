/*
 * Turns the freshly built campaign field into an online match. It takes the campaign's hub,
 * spawners, defenders and homes, marks them for multiplayer, and makes mirrored counterparts for
 * the opponent. The `playerManager` ends up holding both sides' templates, homes and defenders
 * along with the local buttons, while a hidden player template carries the networked hub and
 * spawners. Order matters: homes are collected before the templates that target them, each local
 * template is prepared before it is copied, and the campaign's own hub and spawners are hidden
 * only after their data has been taken.
 */
#include "scenes/mul_scene.h"

#include <map>
#include <string>
#include <type_traits>

#include "combat/back.h"
#include "combat/fighter.h"
#include "combat/newArcher.h"
#include "combat/position.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "control/controler.h"
#include "control/playerControler.h"
#include "control/powerManage.h"
#include "control/special.h"
#include "core/colletion.h"
#include "core/levelManage.h"
#include "online/backMul.h"
#include "online/leaveGame.h"
#include "online/matchStart.h"
#include "online/netView.h"
#include "online/playerManager.h"
#include "online/powerManageMul.h"
#include "online/spondAllMul.h"
#include "online/spondMul.h"
#include "platform/base/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "progression/skinGame.h"
#include "scenes/campaign_scene.h"
#include "scenes/control_panel.h"
#include "scenes/mirror.h"
#include "scenes/side_colours.h"
#include "scenes/sides.h"
#include "workers/farming.h"
#include "workers/health.h"
#include "workers/movement.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

RectLayout box(float x, float y, float w, float h) {
    return {{x, y}, {w, h}};
}

// What the template builders need from `buildMulScene`. It must be filled before they run, since
// they copy `localHomes` as it stands at that moment.
struct Sides {
    playerManager* manager = nullptr;
    std::vector<Ref<GameObject>> localHomes, remoteHomes;
};

// The local village's template: the campaign's, reporting its deaths to the match manager.
void localTemplate(GameObject& t, const Sides& sides) {
    if (auto* life = t.getComponent<health>()) {
        life->muiltyplayer = true;
        life->player = true;
        life->playerManager = sides.manager;
    }
    // Gatherers have no `fighter`, so each part is looked up and changed only if present. A
    // fighter also lets go of the enemy registry, which is switched off for the match.
    if (auto* f = t.getComponent<fighter>()) {
        f->muiltyPlayer = true;
        f->playerMng = sides.manager;
        f->spondenemy.reset();
    }
}

// The opponent's template: the local one mirrored, with the right-hand village's flags. Its
// units are not the player's to steer.
GameObject& remoteTemplate(Scene& scene, GameObject& local, Mirror& mirror, const Sides& sides) {
    // The local template has already been through `localTemplate`, so only what differs for the
    // opponent is set below.
    GameObject& t = scene.instantiate(local);
    t.tag = "enemy";
    putOnLayer(t, kEnemySideLayer);
    // Each player sees their own people in the player's colours and the other's in the enemy's;
    // the looks this player bought are not the other's.
    wearPalette(t, kEnemyPalette);
    if (auto* wear = t.getComponent<skinGame>()) wear->setEnabled(false);
    const Vec2 p = local.transform().position();
    t.transform().setPosition({-p.x, p.y});
    if (auto* steering = t.getComponent<controler>()) steering->setEnabled(false);
    // The home place goes through the shared `mirror`, so all units that name the same place get
    // the same copy. A null place stays null.
    if (auto* legs = t.getComponent<movement>()) {
        legs->otherPlayer = true;
        legs->homePlace = mirror.of(legs->homePlace.get());
    }
    if (auto* life = t.getComponent<health>()) {
        life->player = false;
        life->other = true;
    }
    // Whichever gatherer the template carries is pointed at mirrored fields, trees or rocks; the
    // other lookups find nothing.
    if (auto* g = t.getComponent<farming>()) mirrorGatherer(*g, mirror);
    if (auto* g = t.getComponent<treeCutter>()) mirrorGatherer(*g, mirror);
    if (auto* g = t.getComponent<rockmine>()) mirrorGatherer(*g, mirror);
    if (auto* f = t.getComponent<fighter>()) {
        f->otherPlayer = true;
        f->controler.reset();
        f->positions = mirror.list(f->positions);
        // The opponent's fighters aim at the local homes, which are the real ones and not mirrored
        // copies.
        f->buildings = sides.localHomes;
    }
    return t;
}

std::vector<Ref<newArcher>> remoteDefenders(Scene& scene, const std::vector<Ref<newArcher>>& local,
                                            Mirror& mirror, const Sides& sides) {
    std::vector<Ref<newArcher>> out;
    for (const Ref<newArcher>& r : local) {
        newArcher* a = r.get();
        if (!a) continue;
        // The local defender is changed as well, and before it is copied, so the steps after the
        // copy only cover what differs on the right-hand side.
        a->muiltyPlayer = true;
        a->playerMng = sides.manager;
        a->spondenemy.reset();
        GameObject& copy = *mirror.of(&a->gameObject());
        copy.tag = "enemy";
        putOnLayer(copy, kEnemySideLayer);
        // Used without a null check: the original was reached through its `newArcher`, and its
        // copy is expected to have one too.
        auto* d = copy.getComponent<newArcher>();
        d->otherPlayer = true;
        d->positions = mirror.list(a->positions);
        d->position1 = mirror.of(a->position1.get());
        d->buildings = sides.localHomes;
        out.emplace_back(d);
    }
    (void)scene;
    return out;
}

// Carries over the kind flags, the prices, the waiting time and the starting amount from a
// campaign spawner, so the networked one keeps the campaign's balance. The kind's name goes along
// as `strindex`.
void setKind(spondMul& s, const spond& from) {
    s.isFarmer = from.isFarmer;
    s.isTreecut = from.isTreecut;
    s.isMiner = from.isMiner;
    s.isSword = from.isSword;
    s.isArcher = from.isArcher;
    s.isSprea = from.isSprea;
    s.isCat = from.isCat;
    s.isFightter = from.isFightter;
    s.food = from.food;
    s.wood = from.wood;
    s.stone = from.stone;
    s.wait = from.wait;
    s.startSpond = from.startSpond;
    s.strindex = from.kindName();
}

// The networked player object: the hub, retreat and leave on its root, one spawner per kind
// under it, each with its own network identity.
GameObject& playerTemplate(Scene& scene, spondAll& campaignHub) {
    // The name is taken from `matchStart`, so the two can't drift apart.
    GameObject& root = scene.createObject(matchStart::kPlayerTemplate);
    root.addComponent<netView>();
    auto& hub = root.addComponent<spondAllMul>();
    auto& retreat = root.addComponent<backMul>();
    root.addComponent<leaveGame>();
    hub.back = &retreat;
    // The two arrays are paired by index, so both must list the kinds in the same order. A kind
    // the campaign hub lacks gets no child, and its slot in the new hub stays unset.
    Ref<spond>* from[] = {&campaignHub.Farmersp, &campaignHub.Treeesp,  &campaignHub.Minesp,
                          &campaignHub.Swordsp,  &campaignHub.Archersp, &campaignHub.Spearsp,
                          &campaignHub.Catsp};
    Ref<spondMul>* to[] = {&hub.Farmersp, &hub.Treeesp, &hub.Minesp, &hub.Swordsp,
                           &hub.Archersp, &hub.Spearsp, &hub.Catsp};
    for (std::size_t i = 0; i < std::size(from); ++i) {
        const spond* s = from[i]->get();
        if (!s) continue;
        GameObject& child = scene.createObject("spondMul " + s->kindName(), &root);
        child.addComponent<netView>();
        auto& m = child.addComponent<spondMul>();
        setKind(m, *s);
        m.spondAll = &hub;
        *to[i] = &m;
    }
    // Kept inactive because it is a template; its components shouldn't start in the scene
    // themselves.
    root.setActive(false);
    return root;
}

void retarget(Scene& scene, const Behaviour* from, Behaviour& to) {
    // Without this check a null `from` would match each button that has no target and hand them
    // all to `to`.
    if (!from) return;
    for (Button* b : scene.findAll<Button>(true)) {
        // Only the target changes. The button keeps the rest of its binding, so `to` has to answer
        // the same calls as `from` did. Hidden buttons are included in the search.
        if (b->target.get() == from) b->target = &to;
    }
}

// Makes a full-size 1920 by 1080 panel with a title and leaves it hidden until something shows it.
// The title is a child, so it appears and disappears with the panel.
GameObject& screen(Scene& scene, const char* name, const char* title, Color color) {
    GameObject& s = scene.createObject(name);
    Panel& p = s.addComponent<Panel>();
    p.rect = box(0, 0, 1920, 1080);
    p.color = color;
    Text& t = scene.createObject("title", &s).addComponent<Text>();
    t.rect = box(460, 260, 1000, 140);
    t.fontSize = 110;
    t.text = title;
    s.setActive(false);
    return s;
}

Button& button(Scene& scene, GameObject* parent, const char* name, RectLayout at,
               const char* caption, const char* key) {
    Button& b = scene.createObject(name, parent).addComponent<Button>();
    b.rect = at;
    b.label = caption;
    b.shortcut = key;
    return b;
}

}  // namespace

// Everything is looked up in the scene `buildCampaignScene` leaves behind, so that call has to
// come first.
void buildMulScene(Scene& scene, const MenuLayout& layout) {
    buildCampaignScene(scene, layout, ShopPrices{});
    spondAll* hub = firstBuilt<spondAll>(scene);
    levelManage* level = firstBuilt<levelManage>(scene);
    colletion* ledger = firstBuilt<colletion>(scene);
    spondenemy* registry = firstBuilt<spondenemy>(scene);
    back* retreat = hub ? hub->back.get() : nullptr;
    // Checked before anything is changed: if one of these is absent, the campaign field stays as
    // it was built and no match objects are added.
    if (!hub || !level || !ledger || !registry || !retreat) {
        debugLog("match: the field came without its village; no match");
        return;
    }
    ledger->multiply = true;
    level->multiply = true;
    // No enemy army in the match: the opponent's village stands there instead.
    registry->dualmood = true;
    if (GameObject* caption = scene.findObject("level caption", true)) {
        if (auto* t = caption->getComponent<Text>()) t->text = "ONLINE";
    }

    Sides sides;
    // Made this early because homes, templates and defenders all keep a pointer to the manager.
    GameObject& managerObj = scene.createObject("playerManager");
    playerManager& pm = managerObj.addComponent<playerManager>();
    sides.manager = &pm;
    // Each phone's own homes are hp2 and hp1, the opponent's mirrored ones ho2 and ho1; the
    // manager maps these names to the first and second home of each hub.
    const char* localNames[] = {"hp2", "hp1"};
    const char* remoteNames[] = {"ho2", "ho1"};
    for (int i = 0; i < 2; ++i) {
        GameObject* mine = level->playerHome[i].get();
        GameObject* theirs = level->enemyHome[i].get();
        // Homes are taken in pairs; if either is absent, neither joins the match and their two
        // health slots stay unset.
        if (!mine || !theirs) continue;
        mine->tag = "Player";  // the opponent's fighters strike what is the local side's
        sides.localHomes.emplace_back(mine);
        sides.remoteHomes.emplace_back(theirs);
        health* a = mine->getComponent<health>();
        health* b = theirs->getComponent<health>();
        // Both homes get the same flag and manager, the opponent's included, so it is
        // `indexPlayer` that tells them apart.
        for (health* h : {a, b}) {
            if (!h) continue;
            h->player = true;
            h->playerManager = &pm;
        }
        if (a) a->indexPlayer = localNames[i];
        if (b) b->indexPlayer = remoteNames[i];
        // Local homes fill slots 0 and 1, the opponent's 2 and 3. For i = 1, "hp1" goes to slot 1
        // and "ho1" to slot 3.
        pm.homeHealth[static_cast<std::size_t>(i)] = a;
        pm.homeHealth[static_cast<std::size_t>(i + 2)] = b;
    }
    // The level and the manager share these two screens, so either one can show the same object.
    level->winmenu = &screen(scene, "match win", "VICTORY", {0.05f, 0.2f, 0.05f, 0.75f});
    level->defetemenu = &screen(scene, "match defeat", "DEFEAT", {0.25f, 0.02f, 0.02f, 0.75f});
    pm.winMenu = level->winmenu;
    pm.defetemenu = level->defetemenu;

    // One mirror serves the whole build. A place or tree used by several templates or defenders is
    // then copied once, and its users agree on the copy.
    Mirror mirror(scene);
    // This array and the four after it are read with one index, so a new kind must be added to all
    // five at the same position.
    spond* kinds[] = {hub->Farmersp.get(), hub->Treeesp.get(),  hub->Minesp.get(),
                      hub->Swordsp.get(),  hub->Archersp.get(), hub->Spearsp.get(),
                      hub->Catsp.get()};
    playerManager::Pair* pairs[] = {&pm.farmer, &pm.tree,  &pm.miner,   &pm.sword,
                                    &pm.archer, &pm.spear, &pm.catapult};
    Ref<GameObject>* buttons[] = {&pm.farmerbtn, &pm.treebtn,  &pm.minerbtn,  &pm.swordbtn,
                                  &pm.archerbtn, &pm.spearbtn, &pm.catapulbtn};
    Ref<Image>* images[] = {&pm.farmerimg, &pm.treeimg,  &pm.minerimg,   &pm.swordimg,
                            &pm.archerimg, &pm.spearimg, &pm.catapultimg};
    Ref<Text>* labels[] = {&pm.farmertxt, &pm.treetxt,  &pm.minertxt,   &pm.swordtxt,
                           &pm.archertxt, &pm.speartxt, &pm.catapulttxt};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        spond* s = kinds[i];
        if (!s || !s->workers) continue;
        // Must run before `remoteTemplate`, which copies this object and relies on the match
        // settings already being there.
        localTemplate(*s->workers, sides);
        (*pairs[i])[0] = s->workers;
        (*pairs[i])[1] = &remoteTemplate(scene, *s->workers, mirror, sides);
        *buttons[i] = s->button;
        *images[i] = s->image;
        *labels[i] = s->numOfWorkersTxt;
        if (Text* t = s->numOfWorkersTxt.get()) t->text = "0";
        // The campaign's spawners never start here, so their buttons get their prices now.
        const std::pair<Ref<Text>*, int> prices[] = {
            {&s->foodtext, s->food}, {&s->woodtext, s->wood}, {&s->stonetext, s->stone}};
        for (const auto& [text, price] : prices)
            if (Text* t = text->get()) t->text = std::to_string(price);
        // The first spawner that has a parent transform supplies it for all kinds. The safe place
        // below is chosen the same way, with its mirrored copy in slot 1 for the opponent.
        if (!pm.parenttarnsform) pm.parenttarnsform = s->parentTransform;
        if (!pm.safePlace[0]) {
            pm.safePlace[0] = s->safePlace;
            pm.safePlace[1] = mirror.of(s->safePlace.get());
        }
    }
    pm.colletion = ledger;
    // The defenders are found through the campaign's retreat, which lists them as its fighters.
    // The local ones are kept as they are, and the copies become the enemy's.
    for (const Ref<newArcher>& d : retreat->fighters) pm.local.push_back(d);
    pm.enemy = remoteDefenders(scene, retreat->fighters, mirror, sides);

    // Reads the campaign's spawners, which are hidden further down but not destroyed.
    playerTemplate(scene, *hub);

    // The coin shop and the boost panel act on the local player's networked spawners.
    if (special* shop = firstBuilt<special>(scene)) {
        shop->multipleyer = true;
        pm.special = shop;
    }
    if (powerManage* old = firstBuilt<powerManage>(scene)) {
        // The networked panel is added to the old one's object and takes over its labels and
        // values.
        auto& p = old->gameObject().addComponent<powerManageMul>();
        p.farmerTxt = old->farmerTxt;
        p.treeTxt = old->treeTxt;
        p.minertxt = old->minertxt;
        p.swordTxt = old->swordTxt;
        p.archerTxt = old->archerTxt;
        p.spearTxt = old->spearTxt;
        p.carTxt = old->carTxt;
        p.spondTxt = old->spondTxt;
        p.farmer = old->farmer;
        p.tree = old->tree;
        p.miner = old->miner;
        p.sword = old->sword;
        p.archer = old->archer;
        p.spear = old->spear;
        p.cat = old->cat;
        p.spond = old->spond;
        p.special = old->special;
        retarget(scene, old, p);
        // Only the old component is switched off. Hiding the whole object would also stop the new
        // one, which lives on it.
        old->setEnabled(false);
        pm.powerManageMul = &p;
    }
    if (playerControler* selector = firstBuilt<playerControler>(scene)) selector->ismul = true;

    // The campaign's hub, spawners and retreat give way to the player objects': hidden, they
    // never start.
    retarget(scene, hub, pm);
    retarget(scene, retreat, pm);
    // Each spawner is hidden by itself, so this doesn't depend on where it sits in the scene tree.
    for (spond* s : kinds) {
        if (s) s->gameObject().setActive(false);
    }
    hub->gameObject().setActive(false);
    retreat->gameObject().setActive(false);
    registry->gameObject().setActive(false);

    button(scene, nullptr, "leave", box(1700, 360, 200, 95), "LEAVE", "L").bind(pm, "leaveGame");
    GameObject& infoObj = scene.createObject("match info");
    Text& info = infoObj.addComponent<Text>();
    info.rect = box(460, 420, 1000, 120);
    info.fontSize = 64;
    // Sits on the manager's object, and gets its message line and connection screen from the lines
    // that follow.
    auto& starter = managerObj.addComponent<matchStart>();
    starter.info = &info;
    GameObject& lost = screen(scene, "connection lost", "CONNECTION LOST", {0, 0, 0, 0.8f});
    Text& lostText = scene.createObject("lost reason", &lost).addComponent<Text>();
    lostText.rect = box(360, 440, 1200, 80);
    lostText.fontSize = 44;
    starter.lost = &lost;
    starter.lostText = &lostText;
    button(scene, &lost, "lobby", box(760, 600, 400, 110), "LOBBY", "Return")
        .bind(starter, "backToLobby");
    // Each end screen gets its own lobby button as a child, so the button stays hidden until its
    // screen is shown. They lead to the same call as the one on the connection screen.
    for (GameObject* s : {pm.winMenu.get(), pm.defetemenu.get()}) {
        button(scene, s, "lobby", box(760, 600, 400, 110), "LOBBY", "Return")
            .bind(starter, "backToLobby");
    }
}

}  // namespace village
