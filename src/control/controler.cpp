#include "control/controler.h"

#include "combat/fighter.h"
#include "control/playerControler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "workers/farming.h"
#include "workers/movement.h"
#include "workers/rockmine.h"
#include "workers/treeCutter.h"

namespace village {

void controler::visit(Fields& f) {
    f("joystick", joystick);
    f("movement", movement);
    f("iscontrol", iscontrol);
    f("isFighter", isFighter);
    f("animator", animator);
}

void controler::start() {
    selector = findFirst<playerControler>();
}

void controler::update() {
    const Vec2 d = joystick ? joystick->direction() : Vec2{};
    village::movement* legs = movement.get();
    // A fighter left to its routine keeps the "run" its routine sets; only the held one's
    // follows the stick, and a run the stick started ends when the unit is let go.
    if (!iscontrol) {
        if (stickRun_) {
            if (Animator* a = animator.get()) a->SetBool("run", false);
            stickRun_ = false;
        }
        return;
    }
    if (isFighter) {
        const bool run = d.length() > kRunPush;
        if (Animator* a = animator.get()) a->SetBool("run", run);
        stickRun_ = run;
        if (run) {
            if (legs) legs->moveVec(d.normalized() * 2, {});
            return;
        }
    }
    if (legs) legs->moveVec(d.normalized(), {});
}

namespace {
// The kind behaviour takes the flag and the selector learns the unit, as one step.
template <class Unit>
bool hand(Unit* unit, controler& steering, playerControler& selector) {
    if (!unit) return false;
    steering.iscontrol = true;
    unit->isControl = true;
    selector.setControl(*unit);
    return true;
}

template <class G>
bool handGatherer(G* g, controler& steering, playerControler& selector) {
    if (g) g->controler = &steering;
    return hand(g, steering, selector);
}
}  // namespace

// The tap reaches every behaviour of the unit; the steering makes the hand-over so that a unit
// without one is never taken, and a second hand-over in the same tap finds the selector busy.
void controler::onTap() {
    playerControler* p = selector.get();
    if (!p || !p->isAvailable) return;
    GameObject& unit = gameObject();
    if (handGatherer(unit.getComponent<village::farming>(), *this, *p)) return;
    if (handGatherer(unit.getComponent<village::treeCutter>(), *this, *p)) return;
    if (handGatherer(unit.getComponent<village::rockmine>(), *this, *p)) return;
    hand(unit.getComponent<village::fighter>(), *this, *p);
}

}  // namespace village
