/*
 * Keeps one unit under direct control: `isAvailable` tells whether one is held, `pType` which of
 * the four typed references leads to it, and `ply` its object. Each `setControl` fills its typed
 * reference and then goes through `take`; `work` and `removeControl` switch on `pType` to find the
 * unit again, so the reference and the kind must be set as a pair. Outside the online match,
 * `update` runs `set` every frame, which moves the view and releases a unit that is gone or
 * inactive.
 */
#include "control/playerControler.h"

#include "combat/fighter.h"
#include "control/controler.h"
#include "platform/animation/animator.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "workers/farming.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {

void playerControler::visit(Fields& f) {
    f("pType", pType);
    f("treeCutter", treeCutter);
    f("fighter", fighter);
    f("rockmine", rockmine);
    f("farming", farming);
    f("controler", controler);
    f("isAvailable", isAvailable);
    f("controlers", controlers);
    f("ply", ply);
    f("cam", cam);
    f("adj", adj);
    f("ismul", ismul);
}

void playerControler::operations(Operations& ops) {
    ops("removeControl", [this] { removeControl(); });
    ops("work", [this] { work(); });
}

// Does not release a unit that is already held. Callers test `isAvailable` first; otherwise the
// earlier unit would keep its control flags with nothing left to clear them.
void playerControler::take(GameObject& unit, type kind) {
    ply = &unit;
    isAvailable = false;
    if (GameObject* panel = controlers.get()) panel->setActive(true);
    pType = kind;
}

void playerControler::setControl(village::farming& t) {
    farming = &t;
    take(t.gameObject(), type::farmer);
}

void playerControler::setControl(village::treeCutter& t) {
    treeCutter = &t;
    take(t.gameObject(), type::tree);
}

void playerControler::setControl(village::rockmine& t) {
    rockmine = &t;
    take(t.gameObject(), type::miner);
}

void playerControler::setControl(village::fighter& t) {
    fighter = &t;
    take(t.gameObject(), type::sword);
}

// The unit's steering is cleared here as well as by the unit, so the pair of flags always falls
// together whichever way the unit's class clears its own.
void playerControler::releaseSteering(Behaviour* unit) {
    if (!unit) return;
    if (auto* s = unit->getComponent<village::controler>()) s->iscontrol = false;
}

// The selector is freed and the panel hidden before the unit is looked up, so a release succeeds
// even when the typed reference is empty. `ply` and `pType` keep their last values, which is why
// `held` tests `isAvailable` before it returns `ply`.
void playerControler::removeControl() {
    isAvailable = true;
    if (GameObject* panel = controlers.get()) panel->setActive(false);
    Behaviour* unit = nullptr;
    switch (pType) {
        case type::tree:
            // The assignment inside the test does two jobs: it guards the call, and it keeps the
            // unit for `releaseSteering` after the switch.
            if ((unit = treeCutter.get())) treeCutter->disableControl();
            break;
        case type::farmer:
            if ((unit = farming.get())) farming->disableControl();
            break;
        case type::miner:
            if ((unit = rockmine.get())) rockmine->disableControl();
            break;
        case type::sword:
            if ((unit = fighter.get())) fighter->disableControl();
            break;
        default:
            break;
    }
    releaseSteering(unit);
}

Animator* playerControler::heldAnimator() const {
    switch (pType) {
        case type::tree:
            return treeCutter ? treeCutter->animator.get() : nullptr;
        case type::farmer:
            return farming ? farming->animator.get() : nullptr;
        case type::miner:
            return rockmine ? rockmine->animator.get() : nullptr;
        case type::sword:
            return fighter ? fighter->animator.get() : nullptr;
        default:
            return nullptr;
    }
}

void playerControler::work() {
    Animator* a = heldAnimator();
    if (!a) return;
    switch (pType) {
        case type::tree:
        case type::farmer:
        case type::miner:
            a->SetBool("work", true);
            break;
        case type::sword:
            // `fighter` needs no test of its own: for this kind `heldAnimator` gives an animator
            // only when the reference is set.
            if (fighter->archer) {
                a->SetTrigger("fight");
            } else {
                // Melee units mix their two strikes, the heavier "fight2" six times in ten.
                const int r = engine().random().range(0, 10);
                a->SetTrigger(r < 6 ? "fight2" : "fight");
            }
            break;
        default:
            break;
    }
}

bool playerControler::mayTake(const GameObject& unit) const {
    return isAvailable && unit.compareTag("Player");
}

GameObject* playerControler::held() const {
    return isAvailable ? nullptr : ply.get();
}

void playerControler::update() {
    if (!ismul) set();
}

// The view is kept on the held unit by putting the `cam` object over it; its y and depth stay.
void playerControler::set() {
    if (isAvailable) return;
    GameObject* unit = ply.get();
    if (unit) {
        adj = unit->transform().position();
        // The position is read back first because only x follows the unit; the view's own y is
        // written again unchanged.
        if (GameObject* view = cam.get()) {
            const Vec2 at = view->transform().position();
            view->transform().setPosition({adj.x, at.y});
        }
    }
    // Runs after the follow step and also covers a reference that has become empty. The release
    // sets `isAvailable`, so the next frame returns at the top and the unit is not released twice.
    if (!unit || !unit->activeInHierarchy()) removeControl();
}

}  // namespace village
