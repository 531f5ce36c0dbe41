/*
 * Keeps a node's two work spots and its store. addWorkers gives a gatherer the first spot that is
 * empty or whose holder is inactive, and the routine begun in start looks at both holders each
 * second and gives back a place through removeWorkers when one has gone inactive.
 */
#include "workers/resource_node.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {
constexpr float kStartAmount = 50000;
}

void ResourceNode::visitSpots(Fields& f) {
    f("workers", workers);
    f("activeWorkers", activeWorkers);
    f("avaliable", avaliable);
    f("obje", obje);
    f("obje1", obje1);
    f("removeObj", removeObj);
    f("removeObj1", removeObj1);
}

void ResourceNode::start() {
    workers = 2;
    amount = kStartAmount;
    ownObject() = &gameObject();
    if (closedAtStart()) avaliable = false;
    startRoutine(check());
}

void ResourceNode::addWorkers(GameObject& obj) {
    if (!obje || !obje->activeInHierarchy()) {
        obje = &obj;
        removeObj = false;
    } else if (!obje1 || !obje1->activeInHierarchy()) {
        obje1 = &obj;
        removeObj1 = false;
    }
    if (activeWorkers < workers) ++activeWorkers;
    if (activeWorkers >= workers) avaliable = false;
}

void ResourceNode::removeWorkers() {
    if (activeWorkers > 0) --activeWorkers;
    if (activeWorkers < workers) avaliable = true;
}

void ResourceNode::stroke(float i) {
    // A stroke that would leave exactly zero also ends the node: with 10 left, a stroke of 9
    // leaves 1, while a stroke of 10 destroys the object.
    if (amount - i > 0) {
        amount -= i;
        showAmount();
        return;
    }
    if (GameObject* own = ownObject().get()) scene().destroy(*own);
}

Routine ResourceNode::check() {
    while (true) {
        co_await seconds(1);
        // The spot still points at the inactive holder after this, so without removeObj each later
        // pass would lower activeWorkers again.
        if (obje && !obje->activeInHierarchy() && !removeObj) {
            removeObj = true;
            removeWorkers();
        }
        if (obje1 && !obje1->activeInHierarchy() && !removeObj1) {
            removeObj1 = true;
            removeWorkers();
        }
    }
}

}  // namespace village
