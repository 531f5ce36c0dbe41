#include "online/backMul.h"

#include "combat/field_rules.h"
#include "combat/fighter.h"
#include "combat/newArcher.h"
#include "online/netView.h"
#include "online/spondAllMul.h"
#include "online/spondMul.h"
#include "platform/base/game_events.h"
#include "platform/scene/operations.h"
#include "workers/farming.h"
#include "workers/movement.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {

void backMul::start() {
    netView = getComponent<village::netView>();
}

void backMul::backPeople() {
    if (village::netView* v = netView.get()) v->rpc("RpcbackPeople");
}

void backMul::normalPeople() {
    if (village::netView* v = netView.get()) v->rpc("RpcnormalPeople");
}

void backMul::RpcbackPeople() {
    if (isBack) return;
    isBack = true;
    gameEvent("order", {{"order", "backPeople"}});
    spondAllMul* hub = getComponent<spondAllMul>();
    if (hub) {
        people = hub->people;
        // The retreat withdraws the attack order, so that ATTACK after the return sends every
        // fighter again.
        for (const Ref<spondMul>* s : {&hub->Catsp, &hub->Spearsp, &hub->Swordsp, &hub->Archersp}) {
            if (spondMul* sp = s->get()) sp->startFight = false;
        }
    }
    for (const Ref<GameObject>& r : people) {
        GameObject* unit = r.get();
        if (!shown(unit)) continue;
        movement* m = unit->getComponent<movement>();
        if (!m) continue;
        m->isback = true;
        if (auto* f = unit->getComponent<fighter>()) {
            f->isSafe = true;
            f->fightAll = false;
            f->isfight = false;
        } else if (auto* g = unit->getComponent<Gatherer>()) {
            g->isSafe = true;
        }
        // Steered or not: in the match every unit goes to the safe place.
        m->workPlace = safePlace;
        if (safePlace) m->setWorkPlace(safePlace, {});
    }
    for (const Ref<newArcher>& d : fighters) {
        if (newArcher* a = d.get()) {
            a->fightAll = true;
            a->fight();
        }
    }
}

void backMul::RpcnormalPeople() {
    if (!isBack) return;
    isBack = false;
    gameEvent("order", {{"order", "normalPeople"}});
    if (spondAllMul* hub = getComponent<spondAllMul>()) people = hub->people;
    for (const Ref<GameObject>& r : people) {
        GameObject* unit = r.get();
        if (!shown(unit)) continue;
        movement* m = unit->getComponent<movement>();
        if (!m) continue;
        m->isback = false;
        if (auto* f = unit->getComponent<fighter>()) {
            f->isSafe = false;
            // The remote village stands on the field side of its posts, mirrored.
            const Vec2 offset = f->postOffset();
            m->workPlace = f->position;
            m->aaa = offset;
            if (f->position) m->setWorkPlace(f->position, offset);
            continue;
        }
        Gatherer* g = unit->getComponent<treeCutter>();
        if (!g) g = unit->getComponent<rockmine>();
        if (!g) g = unit->getComponent<farming>();
        if (!g) continue;
        g->isSafe = false;
        g->state = "home";
        // Standing still with "home", it pays its load in where it is and goes back to its node.
        m->setWorkPlace(unit, {});
    }
    for (const Ref<newArcher>& d : fighters) {
        if (newArcher* a = d.get()) {
            a->fightAll = false;
            a->stopFight();
        }
    }
}

void backMul::operations(Operations& ops) {
    ops("backPeople", [this] { backPeople(); });
    ops("normalPeople", [this] { normalPeople(); });
}

void backMul::remoteCalls(Operations& ops) {
    ops("RpcbackPeople", [this] { RpcbackPeople(); });
    ops("RpcnormalPeople", [this] { RpcnormalPeople(); });
}

void backMul::visit(Fields& f) {
    f("people", people);
    f("safePlace", safePlace);
    f("isBack", isBack);
    f("fighters", fighters);
    f("netView", netView);
}

}  // namespace village
