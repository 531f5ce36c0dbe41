/*
 * Switches a village between retreat and normal duty. Each order checks and sets isBack, logs
 * itself, refreshes people from the registry and then has the units moved, so repeating the order
 * in force logs and moves nothing.
 */
#include "combat/back.h"

#include "combat/spondenemy.h"
#include "platform/base/game_events.h"
#include "platform/scene/operations.h"

namespace village {

void back::backPeople() {
    if (isBack) return;
    isBack = true;
    gameEvent("order", {{"order", "backPeople"}, {"side", logSide}});
    // Refreshed at each order, since the registry may have changed since the last one; without a
    // registry the earlier people stay in use.
    if (village::spondenemy* r = spondenemy.get()) people = r->people;
    retreatUnits(kLevel);
}

void back::normalPeople() {
    if (!isBack) return;
    isBack = false;
    gameEvent("order", {{"order", "normalPeople"}, {"side", logSide}});
    if (village::spondenemy* r = spondenemy.get()) people = r->people;
    returnUnits(kLevel);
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
