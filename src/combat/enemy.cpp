/*
 * Two routines drive the unit. The watch, launched by `start`, wakes every second and picks the
 * target in `fighter`; the fight routine, held in `co`, walks up to that target and triggers the
 * strike animation. They share `fighter`, `isfight` and `newfighter`, the last marking a target so
 * fresh that `Shoot` and `dechealth` must not act on it yet.
 */
#include "combat/enemy.h"

#include <cmath>
#include <string>

#include "combat/arrow.h"
#include "combat/back.h"
#include "combat/field_rules.h"
#include "combat/position.h"
#include "platform/animation/animator.h"
#include "platform/base/debug_log.h"
#include "platform/scene/operations.h"
#include "workers/health.h"
#include "workers/movement.h"

namespace village {

void enemy::start() {
    // The first available post in list order is taken. `adj` is replaced only when this unit is
    // the post's sole active worker after `addWorkers`; otherwise it keeps the value set before.
    for (const Ref<village::position>& p : positions) {
        village::position* post = p.get();
        if (!post || !post->avaliable) continue;
        post->addWorkers(gameObject());
        position = post->gameObject();
        if (post->activeWorkers == 1) {
            index = 1;
            adj = {-1.5f, 1};
        }
        break;
    }
    if (village::movement* m = movement.get(); m && position) walkTo(*m, *position, adj);
    startRoutine(checkDistance());
}

bool enemy::villageRetreats() const {
    const village::back* b = back.get();
    return b && b->isBack;
}

Routine enemy::checkDistance() {
    while (true) {
        watch();
        co_await seconds(1);
        if (Animator* a = animator.get()) a->SetBool("run", isfight);
    }
}

// Tests by priority: retreat, then a fight in progress, then guarding. The early return on retreat
// keeps a running fight on its building instead of turning it to the nearest unit.
void enemy::watch() {
    isPeopleSafe = villageRetreats();
    if (isPeopleSafe) {
        if (!issafe) {
            if (DebugLog::enabled()) debugLog(std::to_string(people.size()));
            fighter = lastShown(buildings);
        }
        issafe = true;
        return;
    }
    issafe = false;
    if (isfight) {
        // Once fighting, the limit is 100000 instead of `kWatchRadius`, so a unit 50 away is still
        // picked.
        GameObject* nearest = nearestShown(people, gameObject(), 100000);
        if (nearest && nearest != fighter.get()) {
            fighter = nearest;
            newfighter = true;
        }
        return;
    }
    // Copied: fight() may change the list while we walk it.
    const std::vector<Ref<GameObject>> seen = people;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        prefetchAhead(seen, i);
        GameObject* u = seen[i].get();
        // The loop has no early exit: each unit in range takes over `fighter` and restarts the
        // fight, so the last one in list order remains the target.
        if (!shown(u) || distanceBetween(gameObject(), *u) >= kWatchRadius) continue;
        debugLog("10");
        fighter = u;
        fight();
    }
}

void enemy::fight() {
    isfight = true;
    if (!fighter) setFighter();
    if (!gameObject().activeInHierarchy()) return;
    // The old routine ends first, so that two do not steer the same figure at once.
    stopRoutine(co);
    co = startRoutine(fightEnemy());
}

void enemy::setFighter() {
    newfighter = true;
    // Walks on to the end, so the last shown unit wins. With none shown, a `fighter` that is
    // itself still shown is kept; failing that, the last shown building is taken.
    for (const Ref<GameObject>& r : people) {
        if (villageRetreats()) break;
        if (shown(r)) fighter = r;
    }
    village::movement* m = movement.get();
    if (shown(fighter)) {
        if (m) walkTo(*m, *fighter, {adjX, adjY});
        return;
    }
    if (DebugLog::enabled()) debugLog(std::to_string(people.size()));
    fighter = lastShown(buildings);
    // The offset is mirrored for a building: with `adjX` at -1.5 the unit stands 1.5 to the right
    // of it instead of to the left.
    if (fighter && m) walkTo(*m, *fighter, {-adjX, adjY});
}

Routine enemy::fightEnemy() {
    // Remembers how the previous pass ended. `Start` leaves `newfighter` alone, `Frame` clears it,
    // and `Pause` clears it after one more frame, so a target chosen during a strike pause stays
    // fresh until the pause is over.
    enum class After { Start, Frame, Pause } after = After::Start;
    while (true) {
        if (after == After::Pause) co_await nextFrame();
        if (after != After::Start) newfighter = false;
        after = After::Frame;

        GameObject* target = fighter.get();
        if (!target) co_return;
        if (!target->activeInHierarchy()) {
            setFighter();
            co_await nextFrame();
            continue;
        }
        village::movement* m = movement.get();
        const Vec2 me = transform().position();
        const Vec2 them = target->transform().position();
        const float d = Vec2::distance(me, them);
        const float dx = std::fabs(me.x - them.x);
        const float dy = std::fabs(me.y - them.y);
        const bool moving = m && m->getIsmove();
        if (isarcher) {
            // An archer is sent 9.9 to the right of its target at the same height. On arrival the
            // distance 9.9 is within 10 and the height difference 0 within 0.4, so it stops and
            // shoots.
            if (d > kArcherRange || dy > kArcherReachY) {
                if (m) walkTo(*m, *target, {kArcherStand, 0});
                co_await nextFrame();
                continue;
            }
            if (m) stopWalking(*m, gameObject());
            if (!newfighter) {
                if (Animator* a = animator.get()) a->SetTrigger("fight");
            }
            co_await seconds(kArcherPause);
            after = After::Pause;
            continue;
        }
        if (d > kApproach) {
            if (m) walkTo(*m, *target, {adjX, adjY});
            co_await nextFrame();
            continue;
        }
        // A standing unit counts as arrived anywhere within `kApproach`: at dx 1.8 a walking one
        // goes on until dx is at most 1.5, while a standing one strikes from there.
        if ((dx <= kMeleeReachX && dy <= kMeleeReachY) || !moving) {
            if (m) stopWalking(*m, gameObject());
            if (!(m && m->getIsmove())) {
                if (Animator* a = animator.get()) a->SetTrigger("fight");
                co_await seconds(kMeleePause);
                after = After::Pause;
                continue;
            }
        }
        co_await nextFrame();
    }
}

void enemy::Shoot() {
    if (newfighter) return;
    GameObject* target = fighter.get();
    if (village::arrow* a = arrow.get(); a && target) a->shoot(*target, damage);
}

// Lands on the target itself, with no contact needed.
void enemy::dechealth() {
    // A swing begun at the former target must not land on the new one.
    if (newfighter) return;
    GameObject* target = fighter.get();
    if (health* h = target ? target->getComponent<health>() : nullptr) h->removeHealth(kMeleeHit);
}

void enemy::fixedUpdate() {
    village::movement* m = movement.get();
    if (GameObject* target = fighter.get(); target && m) faceTarget(*m, gameObject(), *target);
}

void enemy::addPeople(GameObject& unit) {
    people.push_back(unit);
}

void enemy::removePeople(GameObject& unit) {
    std::erase_if(people, [&](const Ref<GameObject>& r) { return r.get() == &unit; });
}

void enemy::operations(Operations& ops) {
    ops("dechealth", [this] { dechealth(); });
    ops("Shoot", [this] { Shoot(); });
}

void enemy::visit(Fields& f) {
    f("arrow", arrow);
    f("index", index);
    f("positions", positions);
    f("position", position);
    f("movement", movement);
    f("adj", adj);
    f("people", people);
    f("fighter", fighter);
    f("animator", animator);
    f("isfight", isfight);
    f("buildings", buildings);
    f("newfighter", newfighter);
    f("fightAll", fightAll);
    f("isPeopleSafe", isPeopleSafe);
    f("back", back);
    f("issafe", issafe);
    f("adjY", adjY);
    f("adjX", adjX);
    f("isarcher", isarcher);
    f("damage", damage);
}

}  // namespace village
