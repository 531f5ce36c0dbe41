/*
 * Holds the state and rules that a spawner applies for its kind, leaving the timing to the class
 * that carries them. A purchase moves price and population through the ledger and raises the
 * waiting count; a refund reverses this and, for the last waiting unit, raises flags that stop its
 * making. New units then pass through the formation, attack and retreat rules. The boost works
 * from base rates read off the template, so takeBaseRates() has to run before the first boost.
 */
#include "combat/unitSpawner.h"

#include "combat/fighter.h"
#include "combat/speedBoost.h"
#include "core/colletion.h"
#include "workers/gatherer.h"
#include "workers/movement.h"

namespace village {

std::string unitSpawner::kindName() const {
    // The first flag set wins, and a spawner with none gets an empty name.
    if (isFarmer) return "f";
    if (isMiner) return "m";
    if (isTreecut) return "t";
    if (isArcher) return "a";
    if (isSword) return "s";
    if (isSprea) return "sp";
    if (isCat) return "c";
    return "";
}

// Each step adds four neighbouring slots, one per mirror image, so successive fighters spread to
// both sides. Fifteen values of x by four of y by four mirrors make the 240.
std::vector<Vec2> unitSpawner::formation() {
    std::vector<Vec2> out;
    // Accumulated in single precision as the offsets always were: the last y is a hair below 0.
    for (float x = 1.5f; x >= 0; x -= 0.1f) {
        for (float y = -0.3f; y <= 0; y += 0.1f) {
            out.push_back({x, y});
            out.push_back({-x, y});
            out.push_back({x, -y});
            out.push_back({-x, -y});
        }
    }
    return out;
}

// Three runs of fields, so that each spawner lists them where its own list has them.
void unitSpawner::visitStock(Fields& f) {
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
}

void unitSpawner::visitKindAndOrders(Fields& f) {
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
}

void unitSpawner::visitBoost(Fields& f) {
    f("speed", speed);
    f("startTime", startTime);
    f("setspeed", setspeed);
    f("rate", rate);
    f("move", move);
}

void unitSpawner::showCount() const {
    if (Text* t = numOfWorkersTxt.get()) t->text = std::to_string(numOfWorkers);
}

unitSpawner::Purchase unitSpawner::buyOne() {
    village::colletion* c = colletion.get();
    if (!c) return Purchase::noLedger;
    const int w = c->getWorkers();
    miners = w;
    // Population is charged at purchase, so units still waiting count towards the cap: at 49 one
    // more can be bought, at 50 none.
    if (w >= kMaxPopulation) return Purchase::fullPopulation;
    // All three stocks are checked before any is charged, so a refusal takes nothing. Owning
    // exactly the price is enough.
    if (c->getRock() < static_cast<float>(stone) || c->getFood() < static_cast<float>(food) ||
        c->getWood() < static_cast<float>(wood))
        return Purchase::tooPoor;
    miners = w + 1;
    c->removefood(static_cast<float>(food));
    c->removeRock(static_cast<float>(stone));
    c->removeWood(static_cast<float>(wood));
    c->addWokers(1);
    ++numOfWorkers;
    showCount();
    if (GameObject* b = button.get()) b->setActive(true);
    return Purchase::bought;
}

bool unitSpawner::refundOne() {
    if (colletion) miners = colletion->getWorkers();
    // With 3 waiting, one simply drops off the count and the unit in its cooldown goes on. With 1
    // waiting, that unit is the one cancelled, so the flags go up and its cooldown image is
    // emptied.
    if (numOfWorkers >= 2) {
        --numOfWorkers;
    } else if (numOfWorkers == 1) {
        removeObj = true;
        removeLast = true;
        numOfWorkers = 0;
        if (Image* i = image.get()) i->fillAmount = 0;
    } else {
        return false;
    }
    // Without a ledger the count still falls, but nothing is paid back.
    if (village::colletion* c = colletion.get()) {
        c->addFood(static_cast<float>(food));
        c->addRock(static_cast<float>(stone));
        c->addWood(static_cast<float>(wood));
        c->removeWokers(1);
    }
    showCount();
    if (GameObject* b = button.get()) b->setActive(numOfWorkers > 0);
    return true;
}

// Read from the template and not from a made unit, whose values a boost may have changed. For
// workers `rate` is the gathering rate, for other kinds the strike interval.
void unitSpawner::takeBaseRates() {
    GameObject* t = workers.get();
    if (!t) return;
    if (isWorkerKind()) {
        if (auto* g = t->getComponent<Gatherer>()) rate = g->rate;
    } else if (auto* f = t->getComponent<village::fighter>()) {
        rate = f->fightRate;
    }
    if (auto* m = t->getComponent<movement>()) move = m->step;
}

void unitSpawner::placeInFormation(village::fighter& f, int before) {
    const int size = static_cast<int>(adjX.size());
    if (size <= 0) return;
    // When the slots run out, index drops by a full round: with 240 slots, fighter 240 gets slot
    // 0. This relies on `before` growing gradually between calls.
    if (before + index >= size) index -= size;
    const Vec2 e = adjX[static_cast<std::size_t>(before + index)];
    f.adjY = e.y;
    f.adjX = e.x;
}

void unitSpawner::takeRetreat(GameObject& unit) {
    if (isFightter) {
        // The flag is copied when false too, so the new unit matches the side either way; only the
        // walk needs a retreat.
        if (auto* f = unit.getComponent<village::fighter>()) f->isSafe = isSafe;
    } else if (auto* g = unit.getComponent<Gatherer>()) {
        g->isSafe = isSafe;
    }
    if (!isSafe) return;
    if (auto* m = unit.getComponent<movement>(); m && safePlace) m->setWorkPlace(safePlace, {});
}

void unitSpawner::startUnitOrders(GameObject& unit) {
    if (isFightter && startFight) {
        if (auto* f = unit.getComponent<village::fighter>()) f->fight();
    }
    // Comes after fight(), so when both orders stand the retreat is the last one given.
    takeRetreat(unit);
}

void unitSpawner::sendFightersToAttack(bool keepCarrying) {
    for (const Ref<village::fighter>& r : fighter) {
        village::fighter* f = r.get();
        // A fighter already carrying the order is skipped on request, so that its fight is not
        // started afresh.
        if (!f || (keepCarrying && f->fightAll)) continue;
        f->fightAll = true;
        f->fight();
    }
}

void unitSpawner::callFightersBack() {
    for (const Ref<village::fighter>& r : fighter) {
        if (village::fighter* f = r.get()) {
            // Clearing the flag lets a later order with keepCarrying reach this fighter again.
            f->fightAll = false;
            f->stopFight();
        }
    }
}

unitSpawner::BoostStep unitSpawner::boostStep(float now) const {
    if (!speed) return BoostStep::none;
    // `speed` is the request and `setspeed` records that it was applied, so begin is answered
    // until beginBoost() runs. A boost begun at 100 is still on at 120 and ends at the first frame
    // after that.
    if (!setspeed) return BoostStep::begin;
    return now > startTime + kBoostSeconds ? BoostStep::end : BoostStep::none;
}

void unitSpawner::beginBoost(float now) {
    startTime = now;
    setspeed = true;
    boost(true);
}

void unitSpawner::endBoost() {
    // Both flags must fall together: with `speed` left up, the next boostStep() would begin a new
    // boost.
    speed = false;
    setspeed = false;
    boost(false);
}

void unitSpawner::boost(bool on) {
    // Reaches the units in `people` at the time of the call.
    speedBoost(people, isWorkerKind(), rate, move, on);
}

void unitSpawner::runCooldownFill(float dt) {
    if (!set) return;
    Image* i = image.get();
    if (i && i->fillAmount > 0) {
        // With `wait` at 3, a frame of 0.5 seconds takes a sixth off the image, so a full one
        // lasts about 3 seconds. The last step may pass below 0; the next call sets it to 0 and
        // stops the fill.
        i->fillAmount -= dt / wait;
    } else {
        if (i) i->fillAmount = 0;
        set = false;
    }
}

}  // namespace village
