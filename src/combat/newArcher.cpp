/*
 * Runs an archer that shoots from a firing line instead of walking up to its target. `fight` gives
 * the attack order and starts the frame-by-frame fight routine, while `stopFight` withdraws it and
 * sends the archer to its post. A second routine, begun in `start`, refreshes the opposing units
 * every second unless `isSafe` is set, and turns a running fight to the nearest one. Both routines
 * share `enemy`, `isfight` and `newfighter`, and `Shoot` drops the shot while the target is new.
 */
#include "combat/newArcher.h"

#include <cmath>
#include <string>

#include "combat/arrow.h"
#include "combat/field_rules.h"
#include "combat/position.h"
#include "combat/spondenemy.h"
#include "online/playerManager.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "platform/animation/animator.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "workers/movement.h"

namespace village {

void newArcher::start() {
    colletion = findFirst<village::colletion>();
    // The stored setting replaces whatever damage the object was given before.
    damage = keys::get(engine().settings(), keys::homeDamage);
    for (const Ref<village::position>& p : positions) {
        village::position* post = p.get();
        if (!post || !post->avaliable) continue;
        post->addWorkers(gameObject());
        position = post->gameObject();
        // The offset applies only if no other worker is active at the post.
        if (post->activeWorkers == 1) {
            index = 1;
            adj = {-3, 1};
        }
        break;
    }
    if (!isSafe) toPost();
    if (!spondenemy) spondenemy = findFirst<village::spondenemy>();
    if (village::spondenemy* s = spondenemy.get()) people = s->enemysList;
    startRoutine(checkDistance());
}

void newArcher::toPost() {
    village::movement* m = movement.get();
    if (m && position) walkTo(*m, *position, adj);
}

void newArcher::refreshPeople() {
    if (muiltyPlayer) {
        if (village::playerManager* pm = playerMng.get()) {
            // A null list leaves the known units in place.
            if (const auto* list = pm->opposingPeople(otherPlayer)) people = *list;
        }
        return;
    }
    if (village::spondenemy* s = spondenemy.get()) people = s->enemysList;
}

void newArcher::fight() {
    // Must come before `setFighter`, which without the attack order stops the fight instead of
    // choosing a target.
    fightAll = true;
    if (village::movement* m = movement.get()) m->step = 1;
    isfight = true;
    if (!gameObject().activeInHierarchy()) return;
    if (people.empty()) refreshPeople();
    if (!enemy) setFighter();
    // The previous routine may have ended by setting this, and the loop returns as soon as it sees
    // it.
    stop = false;
    // One fight routine at a time: a second call to arms while fighting keeps the running one.
    if (!co.running()) co = startRoutine(fightEnemy());
}

void newArcher::stopFight() {
    fightAll = false;
    village::movement* m = movement.get();
    if (m) m->step = 1;
    isfight = false;
    if (!gameObject().activeInHierarchy()) return;
    stopRoutine(co);
    toPost();
}

void newArcher::setFighter() {
    if (!fightAll) {
        stopRoutine(co);
        return;
    }
    refreshPeople();
    newfighter = true;
    // Units come before buildings: a building is chosen only when no unit is shown. With neither,
    // `enemy` is null and the archer gets no walking order.
    enemy = lastShown(people);
    if (!shown(enemy)) enemy = lastShown(buildings);
    if (!enemy) return;
    lineUp();
}

// Onto the firing line, at the target's height.
void newArcher::lineUp() {
    village::movement* m = movement.get();
    GameObject* line = position1.get();
    GameObject* target = enemy.get();
    if (!m || !line || !target) return;
    // The offset is measured from the line, so the line's own height cancels out. With the target
    // at y 4, the line at 1 and `adjY` 0.5, it is 3.5, and the archer stands at 4.5 with the
    // line's x.
    const float dy = target->transform().position().y - line->transform().position().y + adjY;
    walkTo(*m, *line, {0, dy});
}

Routine newArcher::checkDistance() {
    while (true) {
        if (isSafe) {
            isfight = false;
            stopRoutine(co);
        } else {
            refreshPeople();
            // This routine only redirects a fight and does not begin one: without a call to
            // `fight`, the archer stays idle however near a unit comes.
            if (isfight) {
                float best = checkdis;
                GameObject* nearest = nullptr;
                for (const Ref<GameObject>& r : people) {
                    GameObject* u = r.get();
                    if (!shown(u)) continue;
                    const float d = distanceBetween(gameObject(), *u);
                    if (DebugLog::enabled()) debugLog(std::to_string(d));
                    // The search starts from `checkdis`, so a unit at exactly that distance is
                    // ignored, and of equally near ones the first in the list wins.
                    if (d < best) {
                        best = d;
                        nearest = u;
                    }
                }
                if (nearest && nearest != enemy.get()) {
                    enemy = nearest;
                    newfighter = true;
                }
            }
        }
        co_await seconds(1);
    }
}

Routine newArcher::fightEnemy() {
    // Remembers how the last pass ended, to decide when a target stops being new. `Frame` clears
    // `newfighter`, `Pause` does so after one more frame, and `Start` and `Retarget` leave it set
    // for another pass, which holds back shots at a target just chosen.
    enum class After { Start, Frame, Retarget, Pause } after = After::Start;
    while (true) {
        if (after == After::Pause) co_await nextFrame();
        if (after == After::Frame || after == After::Pause) newfighter = false;
        after = After::Frame;
        if (stop) co_return;

        GameObject* target = enemy.get();
        if (!target) {
            // Without the attack order the next pass would return; with it, `setFighter` supplies
            // the replacement and the fight goes on.
            stop = !fightAll;
            isfight = fightAll;
            setFighter();
            co_await nextFrame();
            after = After::Retarget;
            continue;
        }
        if (!target->activeInHierarchy()) {
            stop = !fightAll;
            setFighter();
            co_await nextFrame();
            continue;
        }
        const Vec2 me = transform().position();
        const Vec2 them = target->transform().position();
        const float dx = std::fabs(me.x - them.x);
        const float dy = std::fabs(me.y - them.y);
        // Being too far away or too far off in height sends the archer to the line again. The
        // order is renewed each frame, so its place follows a target that moves up or down.
        if (Vec2::distance(me, them) > moveDistance || dy > enemyDistanceY) {
            lineUp();
            co_await nextFrame();
            continue;
        }
        if (dx <= distanceEnemy && dy <= enemyDistanceY) {
            if (village::movement* m = movement.get()) stopWalking(*m, gameObject());
            // Triggered even for a new target; it is `Shoot` that then withholds the arrow.
            if (Animator* a = animator.get()) a->SetTrigger("fight");
            co_await seconds(kShotPause);
            after = After::Pause;
            continue;
        }
        // Within `moveDistance` but beyond `distanceEnemy` along x, no new order is given and an
        // earlier walk may carry on.
        co_await nextFrame();
    }
}

void newArcher::Shoot() {
    if (newfighter) return;
    GameObject* target = enemy.get();
    if (village::arrow* a = arrow.get(); a && target) a->shoot(*target, damage);
}

void newArcher::fixedUpdate() {
    village::movement* m = movement.get();
    if (GameObject* target = enemy.get(); target && m) faceTarget(*m, gameObject(), *target);
}

void newArcher::addPeople(GameObject& unit) {
    people.push_back(unit);
}

void newArcher::removePeople(GameObject& unit) {
    // Matches the object itself, so repeated entries go too.
    std::erase_if(people, [&](const Ref<GameObject>& r) { return r.get() == &unit; });
}

void newArcher::operations(Operations& ops) {
    ops("Shoot", [this] { Shoot(); });
}

void newArcher::visit(Fields& f) {
    f("archer", archer);
    f("arrow", arrow);
    f("positions", positions);
    f("position", position);
    f("positions1", positions1);
    f("position1", position1);
    f("movement", movement);
    f("index", index);
    f("adj", adj);
    f("state", state);
    f("maxAmount", maxAmount);
    f("amount", amount);
    f("colletion", colletion);
    f("people", people);
    f("enemy", enemy);
    f("animator", animator);
    f("spondenemy", spondenemy);
    f("buildings", buildings);
    f("isfight", isfight);
    f("newfighter", newfighter);
    f("fightAll", fightAll);
    f("stop", stop);
    f("distanceEnemy", distanceEnemy);
    f("moveDistance", moveDistance);
    f("enemyDistanceY", enemyDistanceY);
    f("middle", middle);
    f("checkdis", checkdis);
    f("isSafe", isSafe);
    f("adjY", adjY);
    f("damage", damage);
    f("playerMng", playerMng);
    f("muiltyPlayer", muiltyPlayer);
    f("otherPlayer", otherPlayer);
}

}  // namespace village
