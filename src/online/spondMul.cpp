#include "online/spondMul.h"

#include "audio_ui/audioManage.h"
#include "combat/fighter.h"
#include "combat/speedBoost.h"
#include "combat/spond.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "online/backMul.h"
#include "online/matchNet.h"
#include "online/netView.h"
#include "online/spondAllMul.h"
#include "platform/animation/animator.h"
#include "platform/base/debug_log.h"
#include "platform/base/game_events.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"
#include "workers/gatherer.h"
#include "workers/health.h"
#include "workers/movement.h"

namespace village {
namespace {

void setText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

void setShown(const Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->setActive(on);
}

}  // namespace

std::string spondMul::kindName() const {
    if (isFarmer) return "f";
    if (isMiner) return "m";
    if (isTreecut) return "t";
    if (isArcher) return "a";
    if (isSword) return "s";
    if (isSprea) return "sp";
    if (isCat) return "c";
    return "";
}

void spondMul::start() {
    staticwait = wait;
    netView = getComponent<village::netView>();
    audioManage = findFirst<village::audioManage>();
    adjX = spond::formation();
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

bool spondMul::runPendingStart() {
    if (!workers || pendingStarts_ <= 0) return false;
    --pendingStarts_;
    startSpondNow();
    return true;
}

void spondMul::startSpondNow() {
    setPlayer();
    if (GameObject* t = workers.get()) {
        if (isWorkerKind()) {
            if (auto* g = t->getComponent<Gatherer>()) rate = g->rate;
        } else if (auto* f = t->getComponent<village::fighter>()) {
            rate = f->fightRate;
        }
        if (auto* m = t->getComponent<movement>()) move = m->step;
    }
    if (!startSpond) return;
    village::spondAllMul* hub = spondAll.get();
    isSafe = hub && hub->back && hub->back->isBack;
    GameObject* unit = makeUnit();
    if (!unit) return;
    if (isFightter) {
        if (auto* f = unit->getComponent<village::fighter>()) {
            if (startFight) f->fight();
            f->isSafe = isSafe;
        }
    } else if (auto* g = unit->getComponent<Gatherer>()) {
        g->isSafe = isSafe;
    }
    if (isSafe) {
        if (auto* m = unit->getComponent<movement>(); m && safePlace)
            m->setWorkPlace(safePlace, {});
    }
    gameEvent("unit", {{"kind", kindName()}, {"id", indexPlayer}, {"free", true}});
}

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
GameObject* spondMul::makeUnit() {
    GameObject* t = workers.get();
    if (!t) return nullptr;
    village::spondAllMul* hub = spondAll.get();
    if (intindex >= kMaxUnits) {
        if (village::netView* v = netView.get(); v && v->session())
            v->session()->fault(v->session()->sender(), "too many units", kindName());
        return nullptr;
    }
    GameObject& unit = scene().instantiate(*t, parentTransform.get());
    unit.setActive(true);
    indexPlayer = strindex + std::to_string(intindex);
    ++intindex;
    if (auto* hp = unit.getComponent<health>()) hp->indexPlayer = indexPlayer;
    if (isFightter) {
        if (auto* f = unit.getComponent<village::fighter>()) {
            fighter.push_back(f);
            if (hub) hub->fighter.emplace_back(&unit);
        }
    }
    if (hub) hub->people.emplace_back(&unit);
    people.emplace_back(&unit);
    return &unit;
}

bool spondMul::spondworkers() {
    village::colletion* c = colletion.get();
    if (!c) return false;
    const int w = c->getWorkers();
    miners = w;
    if (w >= kMaxPopulation || c->getRock() < static_cast<float>(stone) ||
        c->getFood() < static_cast<float>(food) || c->getWood() < static_cast<float>(wood))
        return false;
    miners = w + 1;
    c->removefood(static_cast<float>(food));
    c->removeRock(static_cast<float>(stone));
    c->removeWood(static_cast<float>(wood));
    c->addWokers(1);
    ++numOfWorkers;
    setText(numOfWorkersTxt, std::to_string(numOfWorkers));
    setShown(button, true);
    gameEvent("purchase", {{"kind", kindName()}, {"food", food}, {"wood", wood}, {"stone", stone}});
    return true;
}

void spondMul::remove() {
    if (colletion) miners = colletion->getWorkers();
    if (numOfWorkers >= 2) {
        --numOfWorkers;
    } else if (numOfWorkers == 1) {
        removeObj = true;
        removeLast = true;
        numOfWorkers = 0;
        if (Image* i = image.get()) i->fillAmount = 0;
    } else {
        return;
    }
    if (village::colletion* c = colletion.get()) {
        c->addFood(static_cast<float>(food));
        c->addRock(static_cast<float>(stone));
        c->addWood(static_cast<float>(wood));
        c->removeWokers(1);
    }
    setText(numOfWorkersTxt, std::to_string(numOfWorkers));
    setShown(button, numOfWorkers > 0);
    gameEvent("cancel", {{"kind", kindName()}, {"food", food}, {"wood", wood}, {"stone", stone}});
}

void spondMul::Spondminer() {
    if (removeLast) return;
    if (village::netView* v = netView.get()) v->rpc("spondRpc");
}

void spondMul::spondRpc() {
    runPendingStarts();
    debugLog(std::to_string(numOfWorkers));
    debugLog(removeLast ? "true" : "false");
    village::spondAllMul* hub = spondAll.get();
    isSafe = hub && hub->back && hub->back->isBack;
    const int before = static_cast<int>(fighter.size());
    GameObject* unit = makeUnit();
    if (!unit) return;
    PlayGamesController::UpdateBuildUnits();
    if (village::audioManage* a = audioManage.get()) a->play("pop");
    if (isFightter) {
        if (auto* f = unit->getComponent<village::fighter>()) {
            const int size = static_cast<int>(adjX.size());
            if (size > 0) {
                if (before + index >= size) index -= size;
                const Vec2 e = adjX[static_cast<std::size_t>(before + index)];
                f->adjY = e.y;
                f->adjX = e.x;
            }
            if (startFight) {
                f->fightAll = true;
                f->fight();
            }
            f->isSafe = isSafe;
        }
    } else if (auto* g = unit->getComponent<Gatherer>()) {
        g->isSafe = isSafe;
    }
    if (isSafe) {
        if (auto* m = unit->getComponent<movement>(); m && safePlace)
            m->setWorkPlace(safePlace, {});
    }
    gameEvent("unit", {{"kind", kindName()}, {"id", indexPlayer}});
    --numOfWorkers;
    setText(numOfWorkersTxt, std::to_string(numOfWorkers));
    if (numOfWorkers <= 0) setShown(button, false);
}

void spondMul::fightAll() {
    debugLog(startFight ? "true" : "false");
    debugLog(std::to_string(fighter.size()));
    if (village::netView* v = netView.get()) v->rpc("RpcFightAll");
}

void spondMul::stopFightAll() {
    debugLog(startFight ? "true" : "false");
    debugLog(std::to_string(fighter.size()));
    if (village::netView* v = netView.get()) v->rpc("RpcStopAll");
}

void spondMul::RpcFightAll() {
    debugLog(startFight ? "true" : "false");
    debugLog(std::to_string(fighter.size()));
    if (startFight) return;
    startFight = true;
    for (const Ref<village::fighter>& r : fighter) {
        if (village::fighter* f = r.get()) {
            f->fightAll = true;
            f->fight();
        }
    }
}

void spondMul::RpcStopAll() {
    debugLog(startFight ? "true" : "false");
    debugLog(std::to_string(fighter.size()));
    if (!startFight) return;
    startFight = false;
    for (const Ref<village::fighter>& r : fighter) {
        if (village::fighter* f = r.get()) {
            f->fightAll = false;
            f->stopFight();
        }
    }
}

void spondMul::speedUp() {
    if (village::netView* v = netView.get()) v->rpc("rpcSpeed");
}

void spondMul::rpcStartSpeed() {
    startTime = engine().time().realtimeSinceStartup();
    setspeed = true;
    boost(true);
}

void spondMul::rpcStopSpeed() {
    speed = false;
    setspeed = false;
    boost(false);
}

void spondMul::boost(bool on) {
    speedBoost(people, isWorkerKind(), rate, move, on);
}

void spondMul::update() {
    if (speed) {
        village::netView* v = netView.get();
        if (!setspeed) {
            if (v) v->rpc("rpcStartSpeed");
        } else if (engine().time().realtimeSinceStartup() > startTime + kBoostSeconds) {
            if (v) v->rpc("rpcStopSpeed");
        }
    }
    if (set) {
        Image* i = image.get();
        if (i && i->fillAmount > 0) {
            i->fillAmount -= engine().time().deltaTime() / wait;
        } else {
            if (i) i->fillAmount = 0;
            set = false;
        }
    }
}

void spondMul::visit(Fields& f) {
    f("audioManage", audioManage);
    f("workers", workers);
    f("button", button);
    f("image", image);
    f("homeplace", homeplace);
    f("colletion", colletion);
    f("set", set);
    f("parentTransform", parentTransform);
    f("miners", miners);
    f("numOfWorkers", numOfWorkers);
    f("stone", stone);
    f("food", food);
    f("wood", wood);
    f("removeObj", removeObj);
    f("numOfWorkersTxt", numOfWorkersTxt);
    f("wait", wait);
    f("staticwait", staticwait);
    f("removeLast", removeLast);
    f("people", people);
    f("startSpond", startSpond);
    f("fighter", fighter);
    f("isFightter", isFightter);
    f("isFarmer", isFarmer);
    f("isMiner", isMiner);
    f("isTreecut", isTreecut);
    f("isArcher", isArcher);
    f("isSword", isSword);
    f("isSprea", isSprea);
    f("isCat", isCat);
    f("startFight", startFight);
    f("isSafe", isSafe);
    f("safePlace", safePlace);
    f("adjX", adjX);
    f("index", index);
    f("netView", netView);
    f("spondAll", spondAll);
    f("strindex", strindex);
    f("intindex", intindex);
    f("indexPlayer", indexPlayer);
    f("speed", speed);
    f("startTime", startTime);
    f("setspeed", setspeed);
    f("rate", rate);
    f("move", move);
}

}  // namespace village
