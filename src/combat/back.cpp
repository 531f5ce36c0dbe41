#include "combat/back.h"

#include "combat/field_rules.h"
#include "combat/fighter.h"
#include "combat/newArcher.h"
#include "combat/spondenemy.h"
#include "platform/base/game_events.h"
#include "platform/scene/operations.h"
#include "workers/farming.h"
#include "workers/movement.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

// Where a unit walks back to after a retreat, and at which offset.
void sendBack(movement& m, Ref<GameObject> place, Vec2 offset, bool steered) {
    m.workPlace = place;
    m.aaa = offset;
    if (!steered && place) m.setWorkPlace(place, offset);
}

}  // namespace

void back::backPeople() {
    if (isBack) return;
    isBack = true;
    gameEvent("order", {{"order", "backPeople"}, {"side", logSide}});
    if (village::spondenemy* r = spondenemy.get()) people = r->people;
    for (const Ref<GameObject>& r : people) {
        GameObject* unit = r.get();
        if (!shown(unit)) continue;
        movement* m = unit->getComponent<movement>();
        if (!m) continue;
        m->isback = true;
        bool steered = false;
        if (auto* f = unit->getComponent<fighter>()) {
            f->isSafe = true;
            f->fightAll = false;
            f->isfight = false;
            steered = f->isControl;
        } else if (auto* g = unit->getComponent<Gatherer>()) {
            g->isSafe = true;
            steered = g->isControl;
        } else {
            continue;
        }
        m->workPlace = safePlace;
        if (!steered && safePlace) m->setWorkPlace(safePlace, {});
    }
    for (const Ref<newArcher>& d : fighters) {
        if (newArcher* a = d.get()) {
            a->fightAll = true;
            a->fight();
        }
    }
}

void back::normalPeople() {
    if (!isBack) return;
    isBack = false;
    gameEvent("order", {{"order", "normalPeople"}, {"side", logSide}});
    if (village::spondenemy* r = spondenemy.get()) people = r->people;
    for (const Ref<GameObject>& r : people) {
        GameObject* unit = r.get();
        if (!shown(unit)) continue;
        movement* m = unit->getComponent<movement>();
        if (!m) continue;
        m->isback = false;
        if (auto* f = unit->getComponent<fighter>()) {
            f->isSafe = false;
            sendBack(*m, f->position, f->postOffset(), f->isControl);
        } else if (auto* t = unit->getComponent<treeCutter>()) {
            t->isSafe = false;
            t->state = "home";
            sendBack(*m, t->tree, {1.5f, 0.5f}, t->isControl);
        } else if (auto* k = unit->getComponent<rockmine>()) {
            k->isSafe = false;
            k->state = "home";
            sendBack(*m, k->rock, {}, k->isControl);
        } else if (auto* p = unit->getComponent<farming>()) {
            p->isSafe = false;
            p->state = "home";
            sendBack(*m, p->paddy, {}, p->isControl);
        }
    }
    for (const Ref<newArcher>& d : fighters) {
        if (newArcher* a = d.get()) {
            a->fightAll = false;
            a->stopFight();
        }
    }
}

void back::operations(Operations& ops) {
    ops("backPeople", [this] { backPeople(); });
    ops("normalPeople", [this] { normalPeople(); });
}

void back::visit(Fields& f) {
    f("spondenemy", spondenemy);
    f("people", people);
    f("safePlace", safePlace);
    f("isBack", isBack);
    f("fighters", fighters);
}

}  // namespace village
