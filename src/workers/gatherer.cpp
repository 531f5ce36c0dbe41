/*
 * Drives a gatherer through its cycle with two inputs: `update` decides where to go, and the
 * animation's calls to `work` and `checkAmount` fill the bag. `state` says what to do once the
 * legs stand still: "work" plays the stroke animation, "home" pays in and walks back to the node.
 * While `isControl` is set that cycle is suspended, and the trigger handlers choose the node and
 * pay in instead. Subclasses supply the nodes, the tag and the kind of payment.
 */
#include "workers/gatherer.h"

#include "control/controler.h"
#include "control/playerControler.h"
#include "core/colletion.h"
#include "duel/dualModeManage.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "workers/health.h"

namespace village {
namespace {
// At the default rate of 0.25 a stroke gathers 50, so a bag of 200 is full after four strokes.
constexpr float kStrokeBase = 200;  // a stroke gathers rate × this

// One of the gatherer's own village's homes. In a duel the player's homes carry the tag that the
// computer's fighters strike rather than "home", so the home's own side counts as well.
bool ownHome(const GameObject& other, bool rightHand) {
    if (other.compareTag("home")) return true;
    const health* h = other.getComponent<health>();
    // `isEnemy` marks the right-hand side here, so it has to equal the gatherer's own flag.
    return h && h->ishome && h->isEnemy == rightHand;
}
}  // namespace

// The shared fields are visited in two halves so that a kind can place its own field between them,
// as farming does with `multiPlayer`.
void Gatherer::visitFirst(Fields& f) {
    f("movement", movement);
    f("adj", adj);
    f("state", state);
    f("maxAmount", maxAmount);
    f("rate", rate);
    f("amount", amount);
    f("colletion", colletion);
    f("isSafe", isSafe);
}

void Gatherer::visitRest(Fields& f) {
    f("dualmood", dualmood);
    f("dualModeManage", dualModeManage);
    f("animator", animator);
    f("controlset", controlset);
    f("isControl", isControl);
    f("controler", controler);
    f("playerControler", playerControler);
    f("trgTree", trgTree);
    f("tTree", tTree);
    f("slider", slider);
    f("con", con);
}

void Gatherer::operations(Operations& ops) {
    ops("work", [this] { work(); });
    ops("checkAmount", [this] { checkAmount(); });
    ops("disableControl", [this] { disableControl(); });
    ops("setNew", [this] { setNew(); });
}

void Gatherer::start() {
    animator = getComponent<Animator>();
    playerControler = findFirst<village::playerControler>();
    colletion = findFirst<village::colletion>();
    if (Slider* s = slider.get()) s->maxValue = maxAmount;
    if (!isSafe) setNew();
}

// Takes the first open node in the kind's order. If none is open nothing changes, and `update`
// tries again each frame while there is no current node.
void Gatherer::setNew() {
    village::movement* legs = movement.get();
    for (std::size_t i = 0; i < nodeCount(); ++i) {
        ResourceNode* node = nodeAt(i);
        if (!node || !node->avaliable) continue;
        // Registering comes before reading `activeWorkers`, because that count picks the work
        // spot.
        node->addWorkers(gameObject());
        currentNode() = &node->gameObject();
        const int n = node->activeWorkers;
        if (n == 1 || n == 2) {
            adj = spot(n);
            // Mirrored for the right-hand village: a farmer's spot at 1.5 becomes -1.5.
            if (rightHand()) adj.x = -adj.x;
        }
        if (legs) legs->setWorkPlace(currentNode(), adj);
        return;
    }
}

// Stops only the walk held in `co`. A walk begun by `setWorkPlace` belongs to the movement's own
// routines and is not touched here.
void Gatherer::stopWalk() {
    if (co.running()) stopRoutine(co);
    co = {};
}

void Gatherer::showSlider(bool on) {
    Slider* s = slider.get();
    if (!s) return;
    s->gameObject().setActive(on);
    if (GameObject* c = con.get()) c->setActive(on);
}

void Gatherer::setSlider(float v) {
    if (Slider* s = slider.get()) s->value = v;
}

void Gatherer::setWork(bool on) {
    if (Animator* a = animator.get()) a->SetBool("work", on);
}

// The ledger belongs to the left-hand village, so a right-hand load never reaches it; a duel is
// paid for either side. The bag is emptied in every case.
void Gatherer::payIn() {
    if (!rightHand()) {
        if (village::colletion* ledger = colletion.get()) payLedger(*ledger, amount);
    }
    if (dualmood) {
        if (village::dualModeManage* duel = dualModeManage.get()) payDuel(*duel, amount);
    }
    amount = 0;
}

// The selector may refuse through `mayTake`, so nothing is changed before it agrees.
void Gatherer::onTap() {
    village::controler* steering = controler.get();
    village::playerControler* selector = playerControler.get();
    if (!steering || !selector || !selector->mayTake(gameObject())) return;
    steering->iscontrol = true;
    isControl = true;
    handTo(*selector);
}

void Gatherer::update() {
    if (isControl) {
        stopWalk();
        // `controlset` limits this block to the first frame of steering; repeating it would stop
        // the legs and the work animation every frame.
        if (!controlset) {
            if (slider) {
                showSlider(true);
                setSlider(amount);
            }
            if (village::movement* legs = movement.get()) legs->stopMove();
            setWork(false);
            controlset = true;
            state = "home";
        }
        return;
    }
    showSlider(false);
    controlset = false;
    if (isSafe) {
        stopWalk();
        return;
    }
    // No node is held, so look for another before thinking about the state.
    if (!currentNode()) {
        setNew();
        return;
    }
    village::movement* legs = movement.get();
    // Nothing is decided in mid-walk: both states below mean that the figure has arrived.
    if (!legs || legs->ismove) return;
    if (state == "work") {
        setWork(true);
        return;
    }
    if (state == "home") {
        payIn();
        // Started on this gatherer, so `stopWalk` can end it through `co`.
        co = startRoutine(legs->move(currentNode(), adj));
        state = "work";
    }
}

void Gatherer::work() {
    // Tested before the stroke is added, so the last stroke may overfill the bag. With a rate of
    // 0.3 the load goes 180, then 240, and `checkAmount` cuts it to 200 when the gatherer is not
    // steered.
    const bool full = amount >= maxAmount;
    if (isControl) {
        if (!full && trgTree) {
            currentNode() = tTree;  // worked without registering on it
            if (GameObject* node = currentNode().get()) {
                if (auto* n = node->getComponent<ResourceNode>()) {
                    amount += rate * kStrokeBase;
                    n->stroke(rate * kStrokeBase);
                }
            }
        }
    } else if (!full) {
        if (GameObject* node = currentNode().get()) {
            if (auto* n = node->getComponent<ResourceNode>()) {
                amount += rate * kStrokeBase;
                n->stroke(rate * kStrokeBase);
            }
        } else {
            setNew();
        }
    }
    setSlider(amount);
}

void Gatherer::checkAmount() {
    if (isControl) {
        setWork(false);  // one stroke for each press of the work control
    } else if (amount >= maxAmount) {
        amount = maxAmount;  // the last stroke's overshoot is lost
        // Set before the walk starts, so that `update` pays in once the legs stop at home.
        state = "home";
        setWork(false);
        if (village::movement* legs = movement.get())
            co = startRoutine(legs->move(legs->homePlace, {}));
    }
    setSlider(amount);
}

// Gives the figure back to the cycle and sends it to its last work place.
void Gatherer::disableControl() {
    if (village::controler* steering = controler.get()) steering->iscontrol = false;
    isControl = false;
    if (village::movement* legs = movement.get()) legs->moveWorkPlace();
}

void Gatherer::touching(GameObject& other) {
    if (!isControl || !other.compareTag(nodeTag())) return;
    trgTree = true;
    tTree = &other;
}

void Gatherer::onTriggerEnter(GameObject& other) {
    touching(other);
    if (isControl && ownHome(other, rightHand())) {
        payIn();
        setSlider(0);
    }
}

// Repeated while in contact, so a gatherer taken over when already standing at a node still finds
// it.
void Gatherer::onTriggerStay(GameObject& other) {
    touching(other);
}

// Ignored unless steered, as `trgTree` and `tTree` serve only the steered case.
void Gatherer::onTriggerExit(GameObject& other) {
    if (!isControl || !other.compareTag(nodeTag())) return;
    trgTree = false;
    tTree.reset();
}

}  // namespace village
