#include "online/backMul.h"

#include "online/netView.h"
#include "online/spondAllMul.h"
#include "online/spondMul.h"
#include "platform/base/game_events.h"
#include "platform/scene/operations.h"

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

// The village's units are the hub's beside it: the match has no people registry.
void backMul::RpcbackPeople() {
    if (isBack) return;
    isBack = true;
    gameEvent("order", {{"order", "backPeople"}});
    if (spondAllMul* hub = getComponent<spondAllMul>()) {
        people = hub->people;
        // The retreat withdraws the attack order, so that ATTACK after the return sends every
        // fighter again.
        hub->eachFightingKind([](spondMul& s) { s.startFight = false; });
    }
    retreatUnits(kMatch);
}

void backMul::RpcnormalPeople() {
    if (!isBack) return;
    isBack = false;
    gameEvent("order", {{"order", "normalPeople"}});
    if (spondAllMul* hub = getComponent<spondAllMul>()) people = hub->people;
    returnUnits(kMatch);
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
