/*
 * Runs one village's purchases and keeps the unit list that death calls refer to. A paid kind name
 * enters the queue, a single routine takes names out one by one and waits out the cooldown, and
 * the spawner then sends the call that makes the unit. Finished units come back through bookUnit,
 * which fixes their places. The sending methods leave health alone; it changes only in code
 * reached by the remote calls. Cancelling and the routine share current and currentCancelled: one
 * names the unit cooling down, the other tells the routine to drop it.
 */
#include "online/spondAllMul.h"

#include <algorithm>
#include <charconv>

#include "core/keys.h"
#include "online/backMul.h"
#include "online/matchNet.h"
#include "online/netView.h"
#include "online/playerManager.h"
#include "online/spondMul.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "platform/ui/image.h"
#include "workers/health.h"

namespace village {

void spondAllMul::start() {
    netView = getComponent<village::netView>();
    village::playerManager* manager = findFirst<village::playerManager>();
    if (!manager) return;
    // The view must have its owner by now, since this answer decides which of the manager's two
    // slots the object fills.
    if (isLocal())
        manager->localPlayer = &gameObject();
    else
        manager->otherPlayer = &gameObject();
}

bool spondAllMul::isLocal() const {
    const village::netView* v = netView.get();
    return v && v->isMine();
}

void spondAllMul::spond(const std::string& name) {
    spondMul* s = spawner(name);
    if (!s) return;
    s->removeObj = false;
    s->removeLast = false;
    // Only a paid purchase may enter the queue. The work flag keeps a single routine running, so
    // the cooldowns of all kinds follow one another.
    if (!s->spondworkers()) return;
    workers.push_back(name);
    if (!work) {
        work = true;
        startRoutine(Spondminer());
    }
}

void spondAllMul::removeWorkers(const std::string& name) {
    spondMul* s = spawner(name);
    if (!s || s->numOfWorkers <= 0) return;
    s->remove();
    // A waiting unit of the kind is the one given back; only when none waits is it the unit
    // whose cooldown runs.
    if (auto it = std::find(workers.begin(), workers.end(), name); it != workers.end()) {
        workers.erase(it);
    } else if (current == name) {
        currentCancelled = true;
        s->removeObj = true;
    }
}

Routine spondAllMul::Spondminer() {
    while (!workers.empty()) {
        current = workers.front();
        currentCancelled = false;
        // Taken out before the cooldown, so that removeWorkers finds only waiting units in the
        // queue and recognises the running one by current.
        workers.erase(workers.begin());
        spondMul* s = spawner(current);
        if (!s) continue;
        s->set = true;
        if (Image* i = s->image.get()) i->fillAmount = 1;
        Ref<spondMul> held(s);
        int i = 0;
        // Time passes in whole seconds: a wait of 2.5 takes three rounds. The wait is read anew
        // each round, so a change during the cooldown counts, and a cancellation is noticed at the
        // next full second. The held reference covers a spawner that disappears in the meantime.
        while (held && held->wait > static_cast<float>(i) && !currentCancelled) {
            co_await seconds(1);
            ++i;
        }
        s = held.get();
        if (!s) continue;
        if (!currentCancelled) {
            s->removeObj = false;
            if (backMul* b = back.get()) {
                s->safePlace = b->safePlace;
                s->isSafe = b->isBack;
            }
            s->removeLast = false;
            s->Spondminer();
        } else if (Image* img = s->image.get()) {
            img->fillAmount = 0;
        }
    }
    // Cleared so that a later cancellation cannot match a unit that is already done.
    current.clear();
    work = false;
}

void spondAllMul::fightAll() {
    debugLog("hi");
    eachFightingKind([](spondMul& s) { s.fightAll(); });
}

void spondAllMul::stopFightAll() {
    debugLog("hi");
    eachFightingKind([](spondMul& s) { s.stopFightAll(); });
}

// Only announces the death; the health is set in Rpcdeadplayer, on each phone that runs the call.
void spondAllMul::deadplayer(int i) {
    deadindex = i;
    if (village::netView* v = netView.get()) v->rpc("Rpcdeadplayer", {std::int64_t{i}});
}

void spondAllMul::bookUnit(GameObject& unit, const spondMul& from, int startRound) {
    if (startRound < 0) {
        people.emplace_back(&unit);
        return;
    }
    int kind = 0, place = 0;
    eachKind([&](const spondMul& s) {
        if (&s == &from) place = kind;
        ++kind;
    });
    // Ranks sort by round first and by kind second: with seven kinds, the third kind's second
    // start unit gets 1 * 7 + 2 = 9 and stands after ranks 7 and 8, even if it arrived earlier.
    // startRanks_ runs parallel to the front of people, so one offset serves both lists and bought
    // units stay behind the start units.
    const int rank = startRound * kind + place;
    const auto at = std::upper_bound(startRanks_.begin(), startRanks_.end(), rank);
    people.insert(people.begin() + (at - startRanks_.begin()), Ref<GameObject>(&unit));
    startRanks_.insert(at, rank);
}

void spondAllMul::runRpcHomeHealth() {
    if (village::netView* v = netView.get()) v->rpc("rpcSetHomeHealth");
}

void spondAllMul::Rpcdeadplayer(const std::string& text) {
    long long i = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    // The text must be a number to its last character. -1 means home 0, -2 means home 1, and
    // values from 0 up are places in people; anything else is reported as the sender's fault.
    const bool number = ec == std::errc() && end == text.data() + text.size();
    health* target = nullptr;
    if (number && i == -2) {
        target = homeHealth[1].get();
    } else if (number && i == -1) {
        target = homeHealth[0].get();
    } else if (number && i >= 0 && i < static_cast<long long>(people.size())) {
        if (GameObject* unit = people[static_cast<std::size_t>(i)].get())
            target = unit->getComponent<health>();
    } else {
        const village::netView* v = netView.get();
        if (matchNet* s = v ? v->session() : nullptr)
            s->fault(s->sender(), "death index out of range", text);
        return;
    }
    if (target) target->healthAmount = 0;
}

void spondAllMul::rpcSetHomeHealth() {
    startRoutine(setHomeHealth());
}

// The call may arrive before the match manager has wired the homes, so the routine waits for both
// instead of losing the starting health.
Routine spondAllMul::setHomeHealth() {
    while (!homeHealth[0] || !homeHealth[1]) co_await nextFrame();
    const float hp = keys::get(engine().settings(), keys::homeHealth);
    for (const Ref<health>& h : homeHealth) {
        if (health* home = h.get()) {
            home->healthAmount = hp;
            home->setMaxHealth();
        }
    }
}

void spondAllMul::operations(Operations& ops) {
    ops.withArgument("spond", [this](const std::string& a) { spond(a); });
    ops.withArgument("removeWorkers", [this](const std::string& a) { removeWorkers(a); });
    ops("fightAll", [this] { fightAll(); });
    ops("stopFightAll", [this] { stopFightAll(); });
}

// Purchases and queue handling are absent here on purpose of the split: a peer reaches only a
// death and the homes' health.
void spondAllMul::remoteCalls(Operations& ops) {
    ops.withArgument("Rpcdeadplayer", [this](const std::string& a) { Rpcdeadplayer(a); });
    ops("rpcSetHomeHealth", [this] { rpcSetHomeHealth(); });
}

void spondAllMul::visit(Fields& f) {
    visitKinds(f);
    f("back", back);
    f("netView", netView);
    f("workers", workers);
    f("fighter", fighter);
    f("work", work);
    f("colletion", colletion);
    f("people", people);
    f("homeHealth", homeHealth);
    f("deadindex", deadindex);
}

}  // namespace village
