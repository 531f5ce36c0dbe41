/*
 * Counts a post's occupant in and out, moving `activeWorkers` and `avaliable` together so that a
 * full post is not offered. A routine begun in start looks at the occupant once a second and frees
 * the post when that object is no longer active.
 */
#include "combat/position.h"

namespace village {

void position::start() {
    workers = 1;
    positio = gameObject();
    if (activeWorkers >= 1) avaliable = false;
    startRoutine(check());
}

void position::addWorkers(GameObject& unit) {
    obje = unit;
    remove = false;
    if (activeWorkers < workers) ++activeWorkers;
    if (activeWorkers >= workers) avaliable = false;
}

void position::removeWorkers() {
    if (activeWorkers > 0) --activeWorkers;
    if (activeWorkers < workers) avaliable = true;
}

// A dead occupant is only hidden, never destroyed; its departure is counted once.
Routine position::check() {
    while (true) {
        GameObject* o = obje.get();
        if (o && !o->activeInHierarchy() && !remove) {
            // Until addWorkers lowers it again, this flag stops later passes from counting the
            // same hidden occupant out.
            remove = true;
            removeWorkers();
        }
        co_await seconds(1);
    }
}

void position::visit(Fields& f) {
    f("positio", positio);
    f("workers", workers);
    f("activeWorkers", activeWorkers);
    f("avaliable", avaliable);
    f("obje", obje);
    f("remove", remove);
}

}  // namespace village
