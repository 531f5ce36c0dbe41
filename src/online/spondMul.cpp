/*
 * Makes the units of one kind for one village, step by step alike on both phones. Local actions
 * such as an attack order, a boost or the end of a cooldown only send a call, and the matching
 * remote method changes the state wherever it runs. Free start units are counted in pendingStarts_
 * until the template in workers is set, and are made ahead of bought ones. Both paths meet in
 * makeUnit, which numbers the copy and books it with the hub. start() has to find the netView
 * first, as nothing can be sent without it.
 */
#include "online/spondMul.h"

#include "audio_ui/audioManage.h"
#include "combat/fighter.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "online/backMul.h"
#include "online/matchNet.h"
#include "online/netView.h"
#include "online/spondAllMul.h"
#include "platform/base/debug_log.h"
#include "platform/base/game_events.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"
#include "workers/gatherer.h"
#include "workers/health.h"

namespace village {

void spondMul::start() {
    staticwait = wait;
    netView = getComponent<village::netView>();
    audioManage = findFirst<village::audioManage>();
    adjX = formation();
    colletion = findFirst<village::colletion>();
    if (colletion) miners = colletion->getWorkers();
    // A phone that takes back its seat finds every start call already in the room's replay.
    village::netView* v = netView.get();
    if (v && v->session() && !v->session()->rejoined()) v->rpc("RpcstartSpond");
}

void spondMul::remoteCalls(Operations& ops) {
    ops("RpcstartSpond", [this] { RpcstartSpond(); });
    ops("spondRpc", [this] { spondRpc(); });
    ops("rpcSpeed", [this] { rpcSpeed(); });
    ops("rpcStartSpeed", [this] { rpcStartSpeed(); });
    ops("rpcStopSpeed", [this] { rpcStopSpeed(); });
    ops("RpcFightAll", [this] { RpcFightAll(); });
    ops("RpcStopAll", [this] { RpcStopAll(); });
}

void spondMul::RpcstartSpond() {
    // A start that waits for the template is counted, so that it still comes before any unit
    // made after it: a replay brings the start calls and the creations in one batch.
    ++pendingStarts_;
    // With the template missing, a routine waits for it. If the match manager runs the counted
    // starts first, that routine later finds the count at zero and makes nothing twice.
    if (workers)
        runPendingStarts();
    else
        startRoutine(startRoutineBody());
}

Routine spondMul::startRoutineBody() {
    while (!workers) co_await nextFrame();
    runPendingStarts();
}

void spondMul::runPendingStarts() {
    while (runPendingStart()) {
    }
}

// Runs a single waiting start and tells whether there was one. Going one at a time lets the match
// manager alternate between the kinds, while runPendingStarts empties the count in one go.
bool spondMul::runPendingStart() {
    if (!workers || pendingStarts_ <= 0) return false;
    --pendingStarts_;
    startSpondNow();
    return true;
}

void spondMul::startSpondNow() {
    // The template gets its values before it is copied, so the new unit starts with them. This
    // happens even when startSpond is off and no free unit follows.
    setPlayer();
    takeBaseRates();
    if (!startSpond) return;
    village::spondAllMul* hub = spondAll.get();
    isSafe = hub && hub->back && hub->back->isBack;
    GameObject* unit = makeUnit(true);
    if (!unit) return;
    startUnitOrders(*unit);
    gameEvent("unit", {{"kind", kindName()}, {"id", indexPlayer}, {"free", true}});
}

// Writes the settings into the template itself, not into a unit, so later copies carry them too.
// Parts the template lacks are skipped, and the first kind flag that is set decides which keys are
// read.
void spondMul::setPlayer() {
    GameObject* t = workers.get();
    if (!t) return;
    const Settings& s = engine().settings();
    auto* hp = t->getComponent<health>();
    auto* f = t->getComponent<village::fighter>();
    auto* g = t->getComponent<Gatherer>();
    auto worker = [&](keys::FloatKey life, keys::FloatKey mine, keys::FloatKey bag) {
        if (hp) hp->healthAmount = keys::get(s, life);
        if (g) {
            g->rate = keys::get(s, mine);
            g->maxAmount = keys::get(s, bag);
        }
    };
    auto soldier = [&](keys::FloatKey life, keys::FloatKey damage) {
        if (hp) hp->healthAmount = keys::get(s, life);
        if (f) f->damage = keys::get(s, damage);
    };
    if (isFarmer)
        worker(keys::farmerHealth, keys::farmerMine, keys::farmerBag);
    else if (isMiner)
        worker(keys::minerHealth, keys::minerMine, keys::minerBag);
    else if (isTreecut)
        worker(keys::treeHealth, keys::treeMine, keys::treeBag);
    else if (isArcher)
        soldier(keys::archerHealth, keys::archerDamage);
    else if (isSword)
        soldier(keys::swordHealth, keys::swordDamage);
    else if (isSprea)
        soldier(keys::spreaHealth, keys::spreaDamage);
    else if (isCat)
        soldier(keys::catHealth, keys::catDamage);
    if (hp) hp->setMaxHealth();
}

// Copies the template, names the unit and books it with the hub; shared by start and bought units.
GameObject* spondMul::makeUnit(bool free) {
    GameObject* t = workers.get();
    if (!t) return nullptr;
    village::spondAllMul* hub = spondAll.get();
    // intindex counts units made and does not fall when one dies, so the limit covers the whole
    // match rather than the units alive.
    if (intindex >= kMaxUnits) {
        if (village::netView* v = netView.get(); v && v->session())
            v->session()->fault(v->session()->sender(), "too many units", kindName());
        return nullptr;
    }
    GameObject& unit = scene().instantiate(*t, parentTransform.get());
    unit.setActive(true);
    // With strindex "a" and intindex 4 the unit becomes "a4" and the next one "a5". Death reports
    // look units up by this text, so both phones have to make the units of a kind in the same
    // order.
    indexPlayer = strindex + std::to_string(intindex);
    ++intindex;
    if (auto* hp = unit.getComponent<health>()) hp->indexPlayer = indexPlayer;
    if (isFightter) {
        if (auto* f = unit.getComponent<village::fighter>()) {
            fighter.push_back(f);
            if (hub) hub->fighter.emplace_back(&unit);
        }
    }
    // Start units pass their round, 0 for the first and 1 for the second, while bought units pass
    // -1 and go to the end of the hub's list.
    if (hub) hub->bookUnit(unit, *this, free ? startsMade_++ : -1);
    people.emplace_back(&unit);
    return &unit;
}

// The hub queues the kind only when this returns true, so a purchase that did not go through
// leaves no trace in the queue.
bool spondMul::spondworkers() {
    if (buyOne() != Purchase::bought) return false;
    gameEvent("purchase", {{"kind", kindName()}, {"food", food}, {"wood", wood}, {"stone", stone}});
    return true;
}

void spondMul::remove() {
    if (!refundOne()) return;
    gameEvent("cancel", {{"kind", kindName()}, {"food", food}, {"wood", wood}, {"stone", stone}});
}

// Called by the hub when a cooldown has ended. It makes no unit itself: spondRpc does, on this
// phone as well.
void spondMul::Spondminer() {
    if (removeLast) return;
    if (village::netView* v = netView.get()) v->rpc("spondRpc");
}

void spondMul::spondRpc() {
    // Waiting starts come first so that they take the lower numbers; otherwise a bought unit could
    // carry a different identity on each phone.
    runPendingStarts();
    debugLog(std::to_string(numOfWorkers));
    debugLog(removeLast ? "true" : "false");
    village::spondAllMul* hub = spondAll.get();
    isSafe = hub && hub->back && hub->back->isBack;
    // Counted before makeUnit adds the new fighter, so the third fighter is placed with the number
    // 2.
    const int before = static_cast<int>(fighter.size());
    GameObject* unit = makeUnit(false);
    if (!unit) return;
    PlayGamesController::UpdateBuildUnits();
    if (village::audioManage* a = audioManage.get()) a->play("pop");
    if (isFightter) {
        if (auto* f = unit->getComponent<village::fighter>()) {
            placeInFormation(*f, before);
            // The order both phones ran last, not what this phone's fighters carry now.
            if (startFight) {
                f->fightAll = true;
                f->fight();
            }
        }
    }
    takeRetreat(*unit);
    gameEvent("unit", {{"kind", kindName()}, {"id", indexPlayer}});
    --numOfWorkers;
    showCount();
    // The button disappears once no paid unit of the kind is left to come. The match manager gives
    // the remote village's spawners no button, hence the null test.
    if (numOfWorkers <= 0) {
        if (GameObject* b = button.get()) b->setActive(false);
    }
}

void spondMul::logOrder() const {
    debugLog(startFight ? "true" : "false");
    debugLog(std::to_string(fighter.size()));
}

void spondMul::fightAll() {
    logOrder();
    if (village::netView* v = netView.get()) v->rpc("RpcFightAll");
}

void spondMul::stopFightAll() {
    logOrder();
    if (village::netView* v = netView.get()) v->rpc("RpcStopAll");
}

// Both phones hold the same flag (only these calls and the retreat change it), so both take the
// order the same way, whatever the player steers on one of them.
void spondMul::RpcFightAll() {
    logOrder();
    // An order already in force is ignored, so a repeated call does not send the fighters off
    // again.
    if (startFight) return;
    startFight = true;
    sendFightersToAttack(false);
}

void spondMul::RpcStopAll() {
    logOrder();
    if (!startFight) return;
    startFight = false;
    callFightersBack();
}

void spondMul::speedUp() {
    if (village::netView* v = netView.get()) v->rpc("rpcSpeed");
}

void spondMul::rpcStartSpeed() {
    // The call carries no time, so each phone counts the boost from the moment the call runs
    // there.
    beginBoost(engine().time().realtimeSinceStartup());
}

void spondMul::rpcStopSpeed() {
    endBoost();
}

// Each phone asks both to start and to end the boost, by its own clock; the first end wins.
void spondMul::update() {
    const BoostStep step = boostStep(engine().time().realtimeSinceStartup());
    if (step != BoostStep::none) {
        // The step is only asked for here; the boost changes in rpcStartSpeed and rpcStopSpeed,
        // which a successful send also runs on this phone at once, before the cooldown fill below.
        if (village::netView* v = netView.get())
            v->rpc(step == BoostStep::begin ? "rpcStartSpeed" : "rpcStopSpeed");
    }
    runCooldownFill(engine().time().deltaTime());
}

void spondMul::visit(Fields& f) {
    f("audioManage", audioManage);
    visitStock(f);
    f("people", people);
    visitKindAndOrders(f);
    f("netView", netView);
    f("spondAll", spondAll);
    f("strindex", strindex);
    f("intindex", intindex);
    f("indexPlayer", indexPlayer);
    visitBoost(f);
}

}  // namespace village
