#include "combat/spondAll.h"

#include <algorithm>

#include "combat/back.h"
#include "combat/spond.h"
#include "platform/base/debug_log.h"
#include "platform/base/game_events.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "platform/ui/image.h"

namespace village {

void spondAll::start() {
    eachKind([this](village::spond& s) { s.spondAll = this; });
}

void spondAll::spond(const std::string& name) {
    village::spond* s = spawner(name);
    if (!s) return;
    // The cancel flags belong to the turn under way; a purchase leaves them to that turn, so a
    // cancelled cooldown cannot come back to life by buying again within the same second.
    if (!s->spondworkers()) {
        if (onRefused) onRefused(*s);
        return;
    }
    enqueue(name);
}

void spondAll::spondDualMode(const std::string& name) {
    enqueue(name);
}

void spondAll::enqueue(const std::string& name) {
    workers.push_back(name);
    if (!work) {
        work = true;
        startRoutine(Spondminer());
    }
}

void spondAll::removeWorkers(const std::string& name) {
    village::spond* s = spawner(name);
    if (!s) return;
    if (s->remove()) dropQueued(name);
}

// A refunded unit leaves the queue; nothing leaves it when nothing was refunded.
void spondAll::dropQueued(const std::string& name) {
    if (auto it = std::find(workers.begin(), workers.end(), name); it != workers.end()) {
        workers.erase(it);
    }
}

void spondAll::beginTurn(village::spond& s) {
    s.removeObj = false;
    s.removeLast = false;
    s.set = true;
    if (Image* i = s.image.get()) i->fillAmount = 1;
}

Routine spondAll::Spondminer() {
    while (!workers.empty()) {
        const std::string name = workers.front();
        workers.erase(workers.begin());
        village::spond* s = spawner(name);
        if (!s) continue;
        beginTurn(*s);
        Ref<village::spond> held(s);
        // Whole seconds of play, so a cooldown of 2.5 takes 3; a cancel ends the wait early.
        int i = 0;
        while (held && held->wait > static_cast<float>(i) && !held->removeObj) {
            co_await seconds(1);
            ++i;
        }
        s = held.get();
        if (!s) continue;
        if (s->wait <= static_cast<float>(i)) {
            s->removeObj = false;
            if (village::back* b = back.get()) {
                s->safePlace = b->safePlace;
                s->isSafe = b->isBack;
            }
            s->Spondminer();
            s->removeLast = false;
            debugLog("pubba");
        }
    }
    work = false;
}

void spondAll::fightAll() {
    debugLog("hi");
    bool changed = false;
    eachFightingKind([&changed](village::spond& s) { changed |= s.fightAll(); });
    if (changed) gameEvent("order", {{"order", "fightAll"}, {"side", side()}});
}

void spondAll::stopFightAll() {
    debugLog("hi");
    bool changed = false;
    eachFightingKind([&changed](village::spond& s) { changed |= s.stopFightAll(); });
    if (changed) gameEvent("order", {{"order", "stopFightAll"}, {"side", side()}});
}

// The computer's village in a duel is the right-hand side, 1; the player's is 0.
int spondAll::side() const {
    const village::spond* s = firstKind();
    return s && s->dualmode ? 1 : 0;
}

void spondAll::operations(Operations& ops) {
    ops.withArgument("spond", [this](const std::string& a) { spond(a); });
    ops.withArgument("removeWorkers", [this](const std::string& a) { removeWorkers(a); });
    ops.withArgument("spondDualMode", [this](const std::string& a) { spondDualMode(a); });
    ops("fightAll", [this] { fightAll(); });
    ops("stopFightAll", [this] { stopFightAll(); });
}

void spondAll::visit(Fields& f) {
    visitKinds(f);
    f("back", back);
    f("fighter", fighter);
    f("workers", workers);
    f("work", work);
    f("colletion", colletion);
}

}  // namespace village
