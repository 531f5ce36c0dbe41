/*
 * Polls each frame for the two player objects and takes the match through three stages: find the
 * local hub, wire both hubs into the scene once the other object is there, then watch for that
 * object to vanish. The wiring hands the spawners their templates, which lets the waiting free
 * start units be made, so parents, homes and safe places are set before those starts run.
 * Afterwards button presses go on through localspond or localPlayer, and deaths come in as
 * identity strings that are turned into the number a hub's death call carries.
 */
#include "online/playerManager.h"

#include "control/special.h"
#include "core/colletion.h"
#include "online/backMul.h"
#include "online/leaveGame.h"
#include "online/matchNet.h"
#include "online/powerManageMul.h"
#include "online/spondAllMul.h"
#include "online/spondMul.h"
#include "platform/scene/operations.h"
#include "workers/health.h"

namespace village {
namespace {

bool shownObject(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}

// The first place in `people` of the unit with this identity, or -1.
int placeOf(const spondAllMul* hub, const std::string& s) {
    if (!hub) return -1;
    // An entry whose unit is gone is passed over but still counted, so the result stays usable as
    // the argument of a death call.
    for (std::size_t i = 0; i < hub->people.size(); ++i) {
        GameObject* unit = hub->people[i].get();
        const health* hp = unit ? unit->getComponent<health>() : nullptr;
        if (hp && hp->indexPlayer == s) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

spondAllMul* playerManager::remoteHub() const {
    GameObject* o = otherPlayer.get();
    return o ? o->getComponent<spondAllMul>() : nullptr;
}

const std::vector<Ref<GameObject>>* playerManager::opposingPeople(bool remoteUnit) const {
    // The sides cross over: a unit of the remote village fights the local people, so a true
    // remoteUnit picks the local hub.
    const spondAllMul* hub = remoteUnit ? localspond.get() : remoteHub();
    return hub ? &hub->people : nullptr;
}

bool playerManager::opposingRetreat(bool remoteUnit) const {
    GameObject* o = remoteUnit ? localPlayer.get() : otherPlayer.get();
    const backMul* b = o ? o->getComponent<backMul>() : nullptr;
    return b && b->isBack;
}

// The hubs write localPlayer and otherPlayer when they start, which may happen in either order and
// in different frames, so each stage is tried again here until its inputs exist.
void playerManager::update() {
    if (!localspond && localPlayer) FindLocalTank();
    if (localspond && !set && otherPlayer) {
        setPlayer();
        set = true;
    }
    // isother remembers that an opponent has been seen. Without it the win screen would come up
    // while the first opponent is still awaited, since otherPlayer is empty then as well.
    if (otherPlayer) {
        isother = true;
    } else if (!isother) {
        return;
    }
    // Winning needs an opponent who was there and is gone, and no defeat screen showing. Clearing
    // isother afterwards makes the next frames return early, so the screen is opened once for each
    // disappearance.
    if (!otherPlayer && !shownObject(defetemenu)) {
        if (GameObject* w = winMenu.get()) w->setActive(true);
        isother = false;
    }
}

void playerManager::FindLocalTank() {
    localspond = localPlayer->getComponent<spondAllMul>();
    if (spondAllMul* hub = localspond.get()) hub->colletion = colletion;
}

void playerManager::setPlayer() {
    spondAllMul* mine = localspond.get();
    spondAllMul* theirs = remoteHub();
    if (!mine || !theirs) return;
    // One row ties a kind's spawner member in a hub to this manager's fields for the same kind.
    // The spawner is a pointer to member, so the same row serves both hubs; a row that mixed two
    // kinds would give a spawner the wrong template or button.
    struct Kind {
        Ref<spondMul> spondAllMul::*spawner;
        Pair* templates;
        Ref<GameObject>* button;
        Ref<Image>* image;
        Ref<Text>* label;
    };
    const Kind kinds[] = {
        {&spondAllMul::Farmersp, &farmer, &farmerbtn, &farmerimg, &farmertxt},
        {&spondAllMul::Minesp, &miner, &minerbtn, &minerimg, &minertxt},
        {&spondAllMul::Treeesp, &tree, &treebtn, &treeimg, &treetxt},
        {&spondAllMul::Swordsp, &sword, &swordbtn, &swordimg, &swordtxt},
        {&spondAllMul::Archersp, &archer, &archerbtn, &archerimg, &archertxt},
        {&spondAllMul::Spearsp, &spear, &spearbtn, &spearimg, &speartxt},
        {&spondAllMul::Catsp, &catapult, &catapulbtn, &catapultimg, &catapulttxt},
    };
    for (const Kind& k : kinds) {
        if (spondMul* s = (mine->*k.spawner).get()) {
            s->workers = (*k.templates)[0];
            s->button = *k.button;
            s->image = *k.image;
            s->parentTransform = parenttarnsform;
            s->colletion = colletion;
            s->numOfWorkersTxt = *k.label;
        }
    }
    // Each hub sees its own homes as 0 and 1, the places its death calls rely on. The remote hub's
    // home 0 is therefore homeHealth[2] here, and its home 1 is homeHealth[3].
    mine->homeHealth[0] = homeHealth[0];
    mine->homeHealth[1] = homeHealth[1];
    theirs->homeHealth[0] = homeHealth[2];
    theirs->homeHealth[1] = homeHealth[3];
    for (const Kind& k : kinds) {
        // The remote spawners get a template and a parent but no button, image or label, because
        // those widgets show the local player's purchases.
        if (spondMul* s = (theirs->*k.spawner).get()) {
            s->workers = (*k.templates)[1];
            s->parentTransform = parenttarnsform;
        }
    }
    if (backMul* b = mine->back.get()) {
        b->safePlace = safePlace[0];
        b->fighters = local;
    }
    if (backMul* b = theirs->back.get()) {
        b->safePlace = safePlace[1];
        b->fighters = enemy;
    }
    if (village::special* shop = special.get()) {
        // The shop's slots have an order of their own, unlike the table above: slot 1 is the
        // archer and slot 2 the miner. Changing it would make a shop slot act on another kind.
        const Ref<spondMul>* order[] = {&mine->Farmersp, &mine->Archersp, &mine->Minesp,
                                        &mine->Treeesp,  &mine->Spearsp,  &mine->Swordsp,
                                        &mine->Catsp};
        for (std::size_t i = 0; i < shop->spondmul.size(); ++i) shop->spondmul[i] = order[i]->get();
    }
    if (village::powerManageMul* p = powerManageMul.get()) {
        p->useKindsOf(*mine);
    }
    for (const Kind& k : kinds) {
        if (spondMul* s = (mine->*k.spawner).get()) s->safePlace = safePlace[0];
        if (spondMul* s = (theirs->*k.spawner).get()) s->safePlace = safePlace[1];
    }
    // Start units that waited for their templates come now, before anything made later, one
    // round at a time in kind order (the hub books them in that order whenever they come).
    for (spondAllMul* hub : {mine, theirs}) {
        for (bool more = true; more;) {
            more = false;
            // The call stands before the "or" so that it runs for each spawner even when more is
            // already true; the other way round, the first success would skip the remaining kinds
            // of that round. With two starts waiting at each spawner, the first pass makes round
            // one, the second makes round two, and the third finds nothing and ends the loop.
            hub->eachKind([&more](spondMul& s) { more = s.runPendingStart() || more; });
        }
    }
    // The homes' starting health is the owner's to announce; a phone that took back its seat
    // finds the call in the replay.
    const matchNet* session = matchNet::of(engine());
    if (!session || !session->rejoined()) mine->runRpcHomeHealth();
}

// Until the local hub has been found, this and the other forwarding methods do nothing.
void playerManager::spond(const std::string& a) {
    if (spondAllMul* hub = localspond.get()) hub->spond(a);
}
void playerManager::remove(const std::string& a) {
    if (spondAllMul* hub = localspond.get()) hub->removeWorkers(a);
}
void playerManager::fightAll() {
    if (spondAllMul* hub = localspond.get()) hub->fightAll();
}
void playerManager::stopFightAll() {
    if (spondAllMul* hub = localspond.get()) hub->stopFightAll();
}
void playerManager::backPeople() {
    if (GameObject* o = localPlayer.get())
        if (auto* b = o->getComponent<backMul>()) b->backPeople();
}
void playerManager::normalPeople() {
    if (GameObject* o = localPlayer.get())
        if (auto* b = o->getComponent<backMul>()) b->normalPeople();
}
void playerManager::leaveGame() {
    if (GameObject* o = localPlayer.get())
        if (auto* l = o->getComponent<village::leaveGame>()) l->leveGame();
}

// Fixed names stand for homes and other strings for units of the local village. For example "ho1"
// sends -2 through the remote hub, which means its home 1, the one wired from homeHealth[3].
void playerManager::playerDead(const std::string& s) {
    spondAllMul* mine = localspond.get();
    spondAllMul* theirs = remoteHub();
    if (s == "hp2") {
        if (mine) mine->deadplayer(-1);
    } else if (s == "hp1") {
        if (mine) mine->deadplayer(-2);
    } else if (s == "ho1") {
        if (theirs) theirs->deadplayer(-2);
    } else if (s == "ho2") {
        if (theirs) theirs->deadplayer(-1);
    } else if (const int i = placeOf(mine, s); i >= 0) {
        mine->deadplayer(i);
    }
}

// Looks only among the remote village's units; an identity not found there is ignored.
void playerManager::enemyDead(const std::string& s) {
    spondAllMul* theirs = remoteHub();
    if (const int i = placeOf(theirs, s); i >= 0) theirs->deadplayer(i);
}

// "spond" and "remove" carry the kind's name as their argument, which is handed unchanged to the
// local hub to choose the spawner.
void playerManager::operations(Operations& ops) {
    ops.withArgument("spond", [this](const std::string& a) { spond(a); });
    ops.withArgument("remove", [this](const std::string& a) { remove(a); });
    // The name the campaign's cancel buttons use, so the match shares their layout.
    ops.withArgument("removeWorkers", [this](const std::string& a) { remove(a); });
    ops("fightAll", [this] { fightAll(); });
    ops("stopFightAll", [this] { stopFightAll(); });
    ops("backPeople", [this] { backPeople(); });
    ops("normalPeople", [this] { normalPeople(); });
    ops("leaveGame", [this] { leaveGame(); });
}

void playerManager::visit(Fields& f) {
    f("special", special);
    f("localPlayer", localPlayer);
    f("otherPlayer", otherPlayer);
    f("tree", tree);
    f("miner", miner);
    f("farmer", farmer);
    f("sword", sword);
    f("archer", archer);
    f("spear", spear);
    f("catapult", catapult);
    f("treebtn", treebtn);
    f("minerbtn", minerbtn);
    f("farmerbtn", farmerbtn);
    f("swordbtn", swordbtn);
    f("archerbtn", archerbtn);
    f("spearbtn", spearbtn);
    f("catapulbtn", catapulbtn);
    f("treeimg", treeimg);
    f("minerimg", minerimg);
    f("farmerimg", farmerimg);
    f("swordimg", swordimg);
    f("archerimg", archerimg);
    f("spearimg", spearimg);
    f("catapultimg", catapultimg);
    f("treetxt", treetxt);
    f("minertxt", minertxt);
    f("farmertxt", farmertxt);
    f("swordtxt", swordtxt);
    f("archertxt", archertxt);
    f("speartxt", speartxt);
    f("catapulttxt", catapulttxt);
    f("parenttarnsform", parenttarnsform);
    f("colletion", colletion);
    f("safePlace", safePlace);
    f("local", local);
    f("enemy", enemy);
    f("set", set);
    f("localspond", localspond);
    f("isother", isother);
    f("winMenu", winMenu);
    f("defetemenu", defetemenu);
    f("homeHealth", homeHealth);
    f("powerManageMul", powerManageMul);
}

}  // namespace village
