/*
 * Carries out the retreat and return orders by walking the unit list once and then the defender
 * list. For each shown unit with a movement component, it sets the flags of the fighter or
 * gatherer it finds and then hands the walk to movement. The rules passed in decide who is walked;
 * the two passes mirror each other, the return undoing the `isback` and `isSafe` that the retreat
 * set.
 */
#include "combat/retreatOrders.h"

#include "combat/field_rules.h"
#include "combat/fighter.h"
#include "combat/newArcher.h"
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
    // A steered unit gets only the two fields, so its destination is recorded without an order to
    // walk there.
    if (!steered && place) m.setWorkPlace(place, offset);
}

}  // namespace

void retreatOrders::retreatUnits(const Rules& rules) {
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
        } else if (!rules.walkEveryFigure) {
            continue;
        }
        m->workPlace = safePlace;
        // Under the level's rules a steered unit keeps its course here; under the match's rules
        // `leaveSteered` is false, so the steering is ignored.
        if ((!steered || !rules.leaveSteered) && safePlace) m->setWorkPlace(safePlace, {});
    }
    for (const Ref<newArcher>& d : fighters) {
        if (newArcher* a = d.get()) {
            // The flag goes up before the call, so fight() already finds the defender called to
            // arms.
            a->fightAll = true;
            a->fight();
        }
    }
}

void retreatOrders::returnUnits(const Rules& rules) {
    for (const Ref<GameObject>& r : people) {
        GameObject* unit = r.get();
        if (!shown(unit)) continue;
        movement* m = unit->getComponent<movement>();
        if (!m) continue;
        m->isback = false;
        if (auto* f = unit->getComponent<fighter>()) {
            f->isSafe = false;
            // The right-hand village stands on the field side of its posts, mirrored.
            sendBack(*m, f->position, f->postOffset(), rules.leaveSteered && f->isControl);
            continue;
        }
        // The lookups stop at the first match, so at most one of the three pointers is set. Once
        // `g` has passed its null test, `t` and `k` both being null means `p` is valid, which the
        // last branch below relies on.
        auto* t = unit->getComponent<treeCutter>();
        auto* k = t ? nullptr : unit->getComponent<rockmine>();
        auto* p = t || k ? nullptr : unit->getComponent<farming>();
        Gatherer* g = t ? static_cast<Gatherer*>(t) : k ? static_cast<Gatherer*>(k) : p;
        if (!g) continue;
        g->isSafe = false;
        g->state = "home";
        if (rules.workersStay) {
            // Standing still with "home", it pays its load in where it is and goes back to its
            // node.
            m->setWorkPlace(unit, {});
            continue;
        }
        const bool steered = rules.leaveSteered && g->isControl;
        if (t)
            sendBack(*m, t->tree, {1.5f, 0.5f}, steered);
        else if (k)
            sendBack(*m, k->rock, {}, steered);
        else
            sendBack(*m, p->paddy, {}, steered);
    }
    for (const Ref<newArcher>& d : fighters) {
        if (newArcher* a = d.get()) {
            a->fightAll = false;
            a->stopFight();
        }
    }
}

}  // namespace village
