/*
 * Prepares one kind's template, sells units of that kind and makes them when the hub's turn for
 * them ends. Start writes health, damage, work figures and prices first, because each unit is a
 * copy of the template as it then stands. A purchase goes through spondworkers, waits in the hub's
 * queue, and reaches Spondminer, which makes the copy, fits it to the orders and boost in force,
 * and lowers the waiting count. The `startFight` flag and the fighters' own `fightAll` flags
 * together tell which order holds, and update drives the boost and the cooldown image.
 */
#include "combat/spond.h"

#include "audio_ui/audioManage.h"
#include "combat/fighter.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "platform/animation/animator.h"
#include "platform/base/debug_log.h"
#include "platform/base/game_events.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"
#include "workers/gatherer.h"
#include "workers/health.h"
#include "workers/movement.h"

namespace village {
namespace {

Gatherer* gathererOf(const GameObject& unit) {
    return unit.getComponent<Gatherer>();
}

// Rounds down for the positive prices and factors used here: 50 divided by 1.2 gives 41.
int divided(int price, float m) {
    return static_cast<int>(static_cast<float>(price) / m);
}

void setText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

void setShown(const Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->setActive(on);
}

}  // namespace

float spond::skinFactor(int skin) {
    switch (skin) {
        case 1:
            return 1.2f;
        case 2:
            return 1.5f;
        case 3:
            return 1.75f;
        default:
            return 1;
    }
}

void spond::start() {
    // The full cooldown is kept beside `wait`; configure writes both again when a skin shortens
    // it.
    staticwait = wait;
    if (dualmode)
        configureDuel();
    else
        configure();

    takeBaseRates();
    audioManage = findFirst<village::audioManage>();
    adjX = formation();
    colletion = findFirst<village::colletion>();
    if (colletion) miners = colletion->getWorkers();
    // Starting units copy the template, so they come after it is configured. The two flags are
    // independent: with both set, two units are made.
    if (startSpond) createStartUnit();
    if (dualStartSpond) createStartUnit();
}

// Writes the template from the duel level alone; prices and cooldown stay as they were. At level 3
// a gatherer gets health 115, a bag of 275 and a rate of about 0.5, and a sword fighter gets
// damage 35.
void spond::configureDuel() {
    GameObject* t = workers.get();
    if (!t) return;
    const int L = keys::get(engine().settings(), keys::duallevel);
    auto* hp = t->getComponent<health>();
    auto* f = t->getComponent<village::fighter>();
    auto setHealth = [&](int base) {
        if (hp) hp->healthAmount = static_cast<float>(5 * L + base);
    };
    auto setDamage = [&](int base) {
        if (f) f->damage = static_cast<float>(5 * L + base);
    };
    if (isFarmer || isMiner || isTreecut) {
        setHealth(100);
        if (Gatherer* g = gathererOf(*t)) {
            g->rate = 0.083f * static_cast<float>(L) + 0.25f;
            g->maxAmount = static_cast<float>(25 * L + 200);
        }
    } else if (isArcher) {
        setHealth(100);
        setDamage(25);
    } else if (isSword) {
        setHealth(100);
        setDamage(20);
    } else if (isSprea) {
        setHealth(200);
        setDamage(40);
    } else if (isCat) {
        setHealth(1000);
        setDamage(25);
    }
}

// Prices and cooldown are divided in place, so this must run once per spawner: a second call would
// divide the reduced figures again.
void spond::configure() {
    const Settings& s = engine().settings();
    GameObject* t = workers.get();
    auto* hp = t ? t->getComponent<health>() : nullptr;
    auto* f = t ? t->getComponent<village::fighter>() : nullptr;
    auto scalePrice = [&](float m) {
        stone = divided(stone, m);
        food = divided(food, m);
        wood = divided(wood, m);
    };
    struct WorkerKeys {
        keys::IntKey skin;
        keys::FloatKey health, mine, bag;
    };
    struct FighterKeys {
        keys::IntKey skin;
        keys::FloatKey health, damage;
    };
    // The skin factor works on price, cooldown and health, while rate and bag are taken from the
    // settings unscaled. With skin 2 a price of 60 becomes 40, a wait of 3 becomes 2, and health
    // is multiplied by 1.5.
    auto worker = [&](const WorkerKeys& k) {
        const float m = skinFactor(keys::get(s, k.skin));
        scalePrice(m);
        wait /= m;
        staticwait = wait;
        if (hp) hp->healthAmount = m * keys::get(s, k.health);
        if (t) {
            if (Gatherer* g = gathererOf(*t)) {
                g->rate = keys::get(s, k.mine);
                g->maxAmount = keys::get(s, k.bag);
            }
        }
    };
    // Unlike a worker's skin, skin 1 leaves damage alone and only skin 3 shortens the cooldown.
    // With skin 2 a base damage of 20 becomes 30.
    auto soldier = [&](const FighterKeys& k) {
        const float base = keys::get(s, k.damage);
        if (f) f->damage = base;
        float m = 1;
        switch (keys::get(s, k.skin)) {
            case 1:
                m = 1.2f;
                break;
            case 2:
                m = 1.5f;
                if (f) f->damage = base * 1.5f;
                break;
            case 3:
                wait /= 1.75f;
                staticwait = wait;
                m = 1.75f;
                if (f) f->damage = base * 1.75f;
                break;
            default:
                break;
        }
        scalePrice(m);
        if (hp) hp->healthAmount = m * keys::get(s, k.health);
    };
    if (isFarmer)
        worker({keys::farmerskin, keys::farmerHealth, keys::farmerMine, keys::farmerBag});
    else if (isMiner)
        worker({keys::minerskin, keys::minerHealth, keys::minerMine, keys::minerBag});
    else if (isTreecut)
        worker({keys::treeskin, keys::treeHealth, keys::treeMine, keys::treeBag});
    else if (isArcher)
        soldier({keys::archerskin, keys::archerHealth, keys::archerDamage});
    else if (isSword)
        soldier({keys::swordskin, keys::swordHealth, keys::swordDamage});
    else if (isSprea)
        soldier({keys::spearskin, keys::spreaHealth, keys::spreaDamage});
    else if (isCat) {
        if (hp) hp->healthAmount = keys::get(s, keys::catHealth);
        if (f) f->damage = keys::get(s, keys::catDamage);
    }
    // Written after the division, so the labels show the reduced prices.
    setText(woodtext, std::to_string(wood));
    setText(foodtext, std::to_string(food));
    setText(stonetext, std::to_string(stone));
    if (!spondenemy) spondenemy = findFirst<village::spondenemy>();
}

// Makes a unit outside the purchase path: nothing is charged and the waiting count is untouched,
// which the event marks as free.
void spond::createStartUnit() {
    GameObject* t = workers.get();
    if (!t) return;
    GameObject& unit = scene().instantiate(*t, parentTransform.get());
    unit.setActive(true);
    if (isFightter) {
        if (auto* f = unit.getComponent<village::fighter>()) fighter.push_back(f);
    }
    startUnitOrders(unit);
    if (village::spondenemy* r = spondenemy.get()) r->addPeople(unit);
    people.push_back(unit);
    gameEvent("unit", {{"kind", kindName()}, {"side", side()}, {"free", true}});
}

bool spond::spondworkers() {
    const Purchase p = buyOne();
    // Without a ledger the purchase fails silently; the other failures are reported as a refusal.
    // Either way the hub queues nothing.
    if (p == Purchase::noLedger) return false;
    if (p != Purchase::bought) {
        const char* refusal = p == Purchase::fullPopulation ? "population" : "resources";
        gameEvent("refusal", {{"kind", kindName()}, {"side", side()}, {"reason", refusal}});
        return false;
    }
    if (GameEvents::enabled()) {
        GameEvents::emit("purchase", {{"kind", kindName()},
                                      {"side", side()},
                                      {"food", food},
                                      {"wood", wood},
                                      {"stone", stone}});
    }
    return true;
}

void spond::Spondminer() {
    debugLog(std::to_string(numOfWorkers));
    debugLog(removeLast ? "true" : "false");
    // The hub lowers this flag as a turn begins. If it is up by now, no unit is made and the
    // waiting count stays as it is.
    if (removeLast) return;
    GameObject* t = workers.get();
    if (!t) return;
    GameObject& unit = scene().instantiate(*t, parentTransform.get());
    if (!dualmode) PlayGamesController::UpdateBuildUnits();
    if (village::audioManage* a = audioManage.get()) a->play("pop");
    unit.setActive(true);
    if (auto* anim = unit.getComponent<Animator>()) anim->SetBool("speed", speed);
    auto* m = unit.getComponent<movement>();

    if (isFightter) {
        if (auto* f = unit.getComponent<village::fighter>()) {
            // Asked before the new fighter joins the list, since an active fighter without the
            // order would turn the answer to false. The list's size is likewise read before the
            // push, so with four fighters listed the new one takes place 4.
            const bool attacking = attackOrderInForce();
            placeInFormation(*f, static_cast<int>(fighter.size()));
            fighter.push_back(f);
            if (attacking) {
                f->fightAll = true;
                f->fight();
            }
            // A unit made in the middle of a boost gets the boosted figures here, worked out from
            // the base values: half the strike interval and double the step.
            if (speed) {
                f->fightRate = rate * 0.5f;
                if (m) m->step = move * 2;
                if (auto* anim = unit.getComponent<Animator>()) anim->SetBool("speed", true);
            }
        }
    } else if (Gatherer* g = gathererOf(unit)) {
        if (speed) {
            g->rate = rate * 2;
            if (m) m->step = move * 2;
        }
    }
    // Made during a retreat, it may leave the field on its way to the safe place.
    if (isSafe && m) m->isback = true;
    takeRetreat(unit);
    if (village::spondenemy* r = spondenemy.get()) r->addPeople(unit);
    people.push_back(unit);
    gameEvent("unit", {{"kind", kindName()}, {"side", side()}});

    // The unit stops counting as waiting only once it exists; the button goes when none is left.
    --numOfWorkers;
    if (!dualmode) showCount();
    if (numOfWorkers <= 0) setShown(button, false);
}

bool spond::remove() {
    if (!refundOne()) return false;
    if (GameEvents::enabled()) {
        GameEvents::emit("cancel", {{"kind", kindName()},
                                    {"side", side()},
                                    {"food", food},
                                    {"wood", wood},
                                    {"stone", stone}});
    }
    return true;
}

// The flag alone is not the order: a retreat takes it from the fighters and leaves the flag up,
// so the order counts as given only while every living fighter still carries it.
bool spond::attackOrderInForce() const {
    if (!startFight) return false;
    for (const Ref<village::fighter>& r : fighter) {
        const village::fighter* f = r.get();
        if (f && f->gameObject().activeInHierarchy() && !f->fightAll) return false;
    }
    // With no living fighter the flag alone decides, so a unit made after the others have fallen
    // still joins the attack.
    return true;
}

// Not the opposite of attackOrderInForce: with the flag up and one living fighter lacking the
// order, both are false, and either order then goes through.
bool spond::standDownInForce() const {
    if (startFight) return false;
    for (const Ref<village::fighter>& r : fighter) {
        const village::fighter* f = r.get();
        if (f && f->gameObject().activeInHierarchy() && f->fightAll) return false;
    }
    return true;
}

bool spond::fightAll() {
    if (attackOrderInForce()) return false;
    // Fighters still carrying the order keep their fight as it is.
    const bool renewed = startFight;
    // The old value is saved first, because `renewed` must tell a repeat, as after a retreat, from
    // a first order.
    startFight = true;
    sendFightersToAttack(renewed);
    return true;
}

bool spond::stopFightAll() {
    if (standDownInForce()) return false;
    startFight = false;
    callFightersBack();
    return true;
}

void spond::update() {
    const float now = engine().time().realtimeSinceStartup();
    // One clock reading serves both the test and the start of a boost. The cooldown image runs on
    // frame time instead.
    switch (boostStep(now)) {
        case BoostStep::begin:
            beginBoost(now);
            break;
        case BoostStep::end:
            endBoost();
            break;
        case BoostStep::none:
            break;
    }
    runCooldownFill(engine().time().deltaTime());
}

void spond::visit(Fields& f) {
    f("spondAll", spondAll);
    f("audioManage", audioManage);
    f("people", people);
    visitStock(f);
    f("spondenemy", spondenemy);
    visitKindAndOrders(f);
    f("dualmode", dualmode);
    f("dualStartSpond", dualStartSpond);
    visitBoost(f);
    f("woodtext", woodtext);
    f("foodtext", foodtext);
    f("stonetext", stonetext);
}

}  // namespace village
