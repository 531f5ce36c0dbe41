/*
 * Runs the computer's side as one chain of steps per frame. Orders are paid from a shared stock
 * through afford and go out through spond, which also raises the population that decide reads at
 * the end of the chain. finalAttack comes first so that decide sees `set` in the same frame, and
 * workers are ordered before fighters so that they have first claim on the stock. The trigger
 * handlers keep `count`, on which retreat and return depend.
 */
#include "duel/dualModeManage.h"

#include "combat/back.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"

namespace village {
namespace {

struct FighterOrder {
    const char* kind;
    float food, wood, rock;
    int turn;  // orders of this kind in one round of the cycle
};

// By `spondchr`: sword, archer, spear, cat.
constexpr FighterOrder kFighters[] = {
    {"s", 150, 150, 200, 4},
    {"a", 200, 250, 200, 3},
    {"sp", 500, 500, 600, 2},
    {"c", 1000, 2000, 2000, 1},
};

constexpr float kWorkerFood = 125, kWorkerWood = 100, kWorkerRock = 100;

}  // namespace

void dualModeManage::visit(Fields& f) {
    f("spondAllenemy", spondAllenemy);
    f("back", back);
    f("food", food);
    f("wood", wood);
    f("rock", rock);
    f("trees", trees);
    f("miners", miners);
    f("farmer", farmer);
    f("swords", swords);
    f("archers", archers);
    f("spear", spear);
    f("catapult", catapult);
    f("level", level);
    f("playerenemy", playerenemy);
    f("enemyenemy", enemyenemy);
    f("popular", popular);
    f("home", home);
    f("set", set);
    f("count", count);
    f("isback", isback);
    f("chr", chr);
}

void dualModeManage::operations(Operations& ops) {
    ops.withArgument("spond", [this](const std::string& a) { spond(a); });
    ops("next", [this] { next(); });
    ops("fightAll", [this] { fightAll(); });
    ops("stopFightAll", [this] { stopFightAll(); });
    ops("backPeople", [this] { backPeople(); });
    ops("normalPeople", [this] { normalPeople(); });
}

void dualModeManage::start() {
    level = keys::get(engine().settings(), keys::duallevel);
}

// The population rises with the order itself, the free first miner included, so decide counts the
// unit in the same frame.
void dualModeManage::spond(const std::string& a) {
    popular += 1;
    if (spondAll* hub = spondAllenemy.get()) hub->spondDualMode(a);
}

// The level opens the later kinds: up to 5 the cycle is sword and archer, from 6 to 10 spear
// joins, and from 11 cat does too.
void dualModeManage::next() {
    switch (chr) {
        case spondchr::sword:
            chr = spondchr::archer;
            break;
        case spondchr::archer:
            chr = level > 5 ? spondchr::spear : spondchr::sword;
            break;
        case spondchr::spear:
            chr = level > 10 ? spondchr::cat : spondchr::sword;
            break;
        default:
            chr = spondchr::sword;
            break;
    }
}

void dualModeManage::fightAll() {
    if (spondAll* hub = spondAllenemy.get()) hub->fightAll();
}

void dualModeManage::stopFightAll() {
    if (spondAll* hub = spondAllenemy.get()) hub->stopFightAll();
}

void dualModeManage::backPeople() {
    stopFightAll();
    if (village::back* b = back.get()) b->backPeople();
}

void dualModeManage::normalPeople() {
    if (village::back* b = back.get()) b->normalPeople();
}

bool dualModeManage::homeStands() const {
    const GameObject* h = home.get();
    return h && h->activeInHierarchy();
}

// All three amounts must exceed the price before anything is taken, so a refused order leaves the
// stock untouched. A sword order at 150 food waits while food is 150; at 151 it can go out and
// leaves 1.
bool dualModeManage::afford(float f, float w, float r) {
    if (!(food > f && rock > r && wood > w)) return false;
    food -= f;
    wood -= w;
    rock -= r;
    return true;
}

void dualModeManage::update() {
    finalAttack();
    crossLink();
    orderWorker();
    orderFighter();
    decide();
}

void dualModeManage::finalAttack() {
    // `set` lets this run once. An unset home counts as fallen. A retreat is ended before the
    // attack order, and decide starts no new one once `set` holds.
    if (homeStands() || set) return;
    set = true;
    if (isback) {
        normalPeople();
        isback = false;
    }
    fightAll();
}

// Each side's fighters find their targets in their own registry's enemy list.
void dualModeManage::crossLink() {
    spondenemy* mine = playerenemy.get();
    spondenemy* theirs = enemyenemy.get();
    if (!mine || !theirs) return;
    mine->enemysList = theirs->people;
    theirs->enemysList = mine->people;
}

void dualModeManage::orderWorker() {
    // The first miner skips the price, so a village with an empty stock can still begin. Later
    // workers raise their counter only after payment, so an order that is too dear is tried again
    // next frame.
    if (miners <= 0) {
        spond("m");
        miners += 1;
        return;
    }
    const char* kind = nullptr;
    int* counter = nullptr;
    if (miners == 1) {
        kind = "m", counter = &miners;
    } else if (trees <= 1) {
        kind = "t", counter = &trees;
    } else if (farmer <= 1) {
        kind = "f", counter = &farmer;
    }
    if (!kind || !afford(kWorkerFood, kWorkerWood, kWorkerRock)) return;
    spond(kind);
    *counter += 1;
}

void dualModeManage::orderFighter() {
    const int i = static_cast<int>(chr);
    if (i < 0 || i >= static_cast<int>(std::size(kFighters))) return;
    const FighterOrder& o = kFighters[i];
    if (!afford(o.food, o.wood, o.rock)) return;
    spond(o.kind);
    int* turn[] = {&swords, &archers, &spear, &catapult};
    // The fourth paid sword order brings `swords` to 4, moves chr on and resets the counter. `i`
    // still names the finished kind after next() has changed chr.
    if (++*turn[i] >= o.turn) {
        next();
        *turn[i] = 0;
    }
}

// The later rules come after the earlier ones in the same frame, so an attack order prevails over
// a stand-down given just before it.
void dualModeManage::decide() {
    if (popular <= kRetreatBelow && count != 0 && !set) {
        // The bonus belongs to the start of a retreat; without this check the stock would grow by
        // 1000 every frame.
        if (!isback) {
            food += kRetreatBonus;
            wood += kRetreatBonus;
            rock += kRetreatBonus;
            backPeople();
            isback = true;
        }
        stopFightAll();
    }
    if (farmer > 1 && popular <= kStandDownBelow) stopFightAll();
    if (popular % kAttackStep == 0 && !isback) fightAll();
    if (count == 0 && isback) {
        normalPeople();
        isback = false;
    }
}

void dualModeManage::onTriggerEnter(GameObject& other) {
    if (other.compareTag("Player")) count += 1;
}

void dualModeManage::onTriggerExit(GameObject& other) {
    if (other.compareTag("Player")) count -= 1;
}

}  // namespace village
