/*
 * A watch that wakes every second and a fight routine that runs frame by frame share the target in
 * `enemy`: the watch picks or changes it, and the fight routine walks up and sets off the strike
 * animation, which leads to `dechealth` or `Shoot`. A melee hit goes to the object kept in `tTree`
 * by the trigger callbacks, not to the target aimed at. Steering by the player overrides both
 * routines through `isControl`, which ends the fight and parks the watch until it is cleared.
 * `start` must run first, as it takes the post and launches the watch.
 */
#include "combat/fighter.h"

#include <cmath>

#include "combat/arrow.h"
#include "combat/back.h"
#include "combat/field_rules.h"
#include "combat/position.h"
#include "combat/spondenemy.h"
#include "control/controler.h"
#include "control/playerControler.h"
#include "core/colletion.h"
#include "online/playerManager.h"
#include "platform/animation/animator.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "workers/health.h"
#include "workers/movement.h"

namespace village {

void fighter::start() {
    playerControler = findFirst<village::playerControler>();
    colletion = findFirst<village::colletion>();
    for (const Ref<village::position>& p : positions) {
        village::position* post = p.get();
        if (!post || !post->avaliable) continue;
        post->addWorkers(gameObject());
        position = post->gameObject();
        // Only the post's sole active worker gets the standard offset; others keep the `adj` they
        // already had.
        if (post->activeWorkers == 1) {
            index = 1;
            adj = postOffset();
        }
        break;
    }
    if (!isSafe) backToPost();
    if (village::spondenemy* s = spondenemy.get()) people = s->enemysList;
    startRoutine(checkDistance());
}

Vec2 fighter::postOffset() const {
    return otherPlayer ? Vec2{3, 1} : Vec2{-3, 1};
}

void fighter::refreshPeople() {
    if (muiltyPlayer) {
        if (village::playerManager* pm = playerMng.get()) {
            // With no list to be had from the manager, the units known so far stay in `people`.
            if (const auto* list = pm->opposingPeople(otherPlayer)) copyList(people, *list);
        }
        return;
    }
    if (village::spondenemy* s = spondenemy.get()) copyList(people, s->enemysList);
}

// A match manager takes precedence over `back`, and yields false outside a match. With neither in
// play, the flag keeps its last value.
void fighter::updatePeopleSafe() {
    if (const village::playerManager* pm = playerMng.get()) {
        isPeopleSafe = pm->opposingRetreat(otherPlayer) && muiltyPlayer;
    } else if (dual) {
        if (const village::back* b = back.get()) isPeopleSafe = b->isBack;
    }
}

void fighter::backToPost() {
    village::movement* m = movement.get();
    if (m && position) walkTo(*m, *position, adj);
}

bool fighter::onOwnHalf() const {
    const GameObject* mid = middle.get();
    // Without a middle marker the whole field counts as its own. With the marker at x 0, a unit at
    // -3 is at home on the left side only, and one exactly at 0 is on neither half.
    if (!mid) return true;
    const float x = transform().position().x;
    const float m = mid->transform().position().x;
    return otherPlayer ? x > m : x < m;
}

Routine fighter::checkDistance() {
    while (true) {
        if (isControl) {
            stopRoutine(co);
            if (village::movement* m = movement.get()) m->stopMove();
            // `iscontroled` returns true when the unit is not steered, so this sleeps until the
            // player lets go; the loop then watches at once.
            co_await until([this] { return iscontroled(); });
            continue;
        }
        watch();
        co_await seconds(1);
        if (Animator* a = animator.get()) a->SetBool("run", isfight);
    }
}

void fighter::watch() {
    updatePeopleSafe();
    // Returning before the list refresh keeps the target on the building picked at the start of
    // the retreat. `enemySafe` limits that choice to one per retreat.
    if (isPeopleSafe) {
        if (!enemySafe) {
            enemy = lastShown(buildings);
            enemySafe = true;
        }
        return;
    }
    enemySafe = false;
    if (isSafe) {
        isfight = false;
        // The attack order is dropped along with the fight, so it does not come back by itself
        // when the retreat ends.
        fightAll = false;
        stopRoutine(co);
        return;
    }
    refreshPeople();
    if (isfight) {
        GameObject* nearest = nearestShown(people, gameObject(), checkdis);
        if (nearest && nearest != enemy.get()) {
            enemy = nearest;
            newfighter = true;
        }
        return;
    }
    // A unit without a fight leaves intruders alone while it stands beyond the middle; a running
    // fight has been handled above and may cross it.
    if (!onOwnHalf()) return;
    // A copy is walked because `fight` can refresh `people`. Each unit in range restarts the
    // fight, so the last in list order is the target that stays.
    const std::vector<Ref<GameObject>> seen = people;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        prefetchAhead(seen, i);
        GameObject* u = seen[i].get();
        if (!shown(u) || distanceBetween(gameObject(), *u) >= checkdis) continue;
        enemy = u;
        fight();
    }
}

void fighter::fight() {
    if (isControl) return;
    isfight = true;
    // A hidden unit keeps `isfight` set but gets no routine.
    if (!gameObject().activeInHierarchy()) return;
    if (people.empty()) refreshPeople();
    if (!enemy) setFighter();
    // An earlier fight may have ended by setting `stop`; left on, it would end the new routine on
    // its first pass.
    stop = false;
    stopRoutine(co);
    co = startRoutine(fightEnemy());
}

void fighter::setFighter() {
    updatePeopleSafe();
    if (!isPeopleSafe) {
        // Without the attack order no new unit is sought here: a running fight is ended and
        // `enemy` stays as it is. The watch then finds the next intruder.
        if (!fightAll) {
            // Defence: the intruder is gone, back to the post.
            if (co.running()) {
                stopRoutine(co);
                if (!isSafe) backToPost();
                debugLog("fight routine stopped");
            }
            return;
        }
        refreshPeople();
        newfighter = true;
        // In the match no unit is chosen while the remote village retreats.
        const village::playerManager* pm = playerMng.get();
        // A null target here falls through to the choice of a building below.
        enemy = pm && pm->remoteRetreat() ? nullptr : lastShown(people);
        if (enemy) {
            approach();
            return;
        }
    }
    if (DebugLog::enabled()) debugLog(std::to_string(people.size()));
    enemy = lastShown(buildings);
    if (enemy) approach();
}

void fighter::approach() {
    village::movement* m = movement.get();
    GameObject* target = enemy.get();
    if (isSafe || !m || !target) return;
    // Both branches give |adjX| - distanceEnemy, so the unit lines up to the left of its target by
    // the strike reach less its formation offset. With a reach of 1.5, an `adjX` of 0.5 or -0.5
    // gives -1, and 0 gives -1.5.
    const float ox = adjX > 0 ? adjX - distanceEnemy : -distanceEnemy - adjX;
    walkTo(*m, *target, {ox, adjY});
}

Routine fighter::fightEnemy() {
    while (true) {
        if (stop || isControl) co_return;
        GameObject* target = enemy.get();
        if (!target || !target->activeInHierarchy()) {
            const bool gone = !target;
            // In defence, losing the target ends the fight, since `stop` makes the next pass
            // return. Under the attack order `setFighter` looks for another target and the loop
            // goes on.
            stop = !fightAll;
            isfight = fightAll;
            setFighter();
            co_await nextFrame();
            if (gone && DebugLog::enabled())
                debugLog(std::to_string(people.size()));
            else
                newfighter = false;
            continue;
        }
        village::movement* m = movement.get();
        const Vec2 me = transform().position();
        const Vec2 them = target->transform().position();
        const float dx = std::fabs(me.x - them.x);
        const float dy = std::fabs(me.y - them.y);
        const float d = Vec2::distance(me, them);
        if (dx <= distanceEnemy && dy <= enemyDistanceY) {
            // A unit of a retreating side is not halted, so its walk is left undisturbed.
            if (!isSafe && m) stopWalking(*m, gameObject());
            Animator* a = animator.get();
            if (!archer) {
                // A roll of 6 or more plays one strike, a lower one the other. `newfighter` is not
                // asked, because a melee hit goes by contact and not by the aimed target.
                const int r = engine().random().range(0, 10);
                if (a) a->SetTrigger(r >= 6 ? "fight" : "fight2");
            } else if (!isCat) {
                // With a fresh target the archer triggers no shot but still sits out the full
                // `fightRate`.
                if (!newfighter && a) a->SetTrigger("fight");
            } else if (newfighter || (m && m->getIsmove())) {
                co_await nextFrame();
                newfighter = false;
                continue;
            } else if (a) {
                a->SetTrigger("fight");
            }
            co_await seconds(fightRate);
            co_await nextFrame();
            newfighter = false;
            continue;
        }
        // Ranged units must also match the target's height. With a height reach of 0.1 and the
        // target inside `moveDistance` but 0.3 higher, an archer approaches again while a melee
        // unit gets no new order.
        const bool closeEnough = d <= moveDistance && (!archer || dy <= enemyDistanceY);
        if (!closeEnough) approach();
        co_await nextFrame();
        newfighter = false;
    }
}

// A melee hit lands on whatever opposing object the unit touches.
void fighter::dechealth() {
    if (!trgTree) return;
    // The target follows the contact, so the unit turns to what it actually hits. If the touched
    // object is gone, this clears `enemy` and the fight routine has to choose anew.
    enemy = tTree;
    GameObject* t = tTree.get();
    if (health* h = t ? t->getComponent<health>() : nullptr) h->removeHealth(damage);
}

void fighter::Shoot() {
    if (isControl) {
        // A steered unit has no fight routine to choose for it, so it aims at the nearest unit as
        // it shoots, and a fresh target does not hold back the shot. With nobody in range, the
        // previous target is used.
        if (GameObject* nearest = nearestShown(people, gameObject(), checkdis);
            nearest && nearest != enemy.get()) {
            enemy = nearest;
            newfighter = true;
        }
    } else {
        village::movement* m = movement.get();
        if (newfighter || (isCat && m && m->getIsmove())) return;
    }
    GameObject* target = enemy.get();
    if (village::arrow* a = arrow.get(); a && target) a->shoot(*target, damage);
}

void fighter::stopFight() {
    isfight = false;
    fightAll = false;
    // The flags are cleared for hidden units too, but only a shown one is sent walking.
    if (!gameObject().activeInHierarchy()) return;
    stopRoutine(co);
    if (!isSafe && !isControl) backToPost();
}

void fighter::onTap() {
    village::controler* c = controler.get();
    village::playerControler* selector = playerControler.get();
    if (!c || !selector || !selector->mayTake(gameObject())) return;
    c->iscontrol = true;
    isControl = true;
    selector->setControl(*this);
}

void fighter::disableControl() {
    if (village::controler* c = controler.get()) c->iscontrol = false;
    isControl = false;
    if (village::movement* m = movement.get()) m->moveWorkPlace();
}

void fighter::update() {
    GameObject* marker = con.get();
    if (isControl) {
        if (marker) marker->setActive(true);
        // Ends a fight that was running when steering began, without waiting for the watch, which
        // may sleep for up to a second.
        stopRoutine(co);
    } else if (marker) {
        marker->setActive(false);
    }
}

void fighter::fixedUpdate() {
    village::movement* m = movement.get();
    if (GameObject* target = enemy.get(); target && m) faceTarget(*m, gameObject(), *target);
    // The object it kept was destroyed: listen for what else it touches.
    if (!tTree) hearTriggerStay(true);
}

void fighter::onDisable() {
    // Hidden, it hears no ends of contact: it starts afresh when shown.
    letGoOfContact();
}

// A melee fighter strikes one opposing object it touches and keeps it while they touch, so it
// has no need to hear the other ongoing contacts until that one ends.
void fighter::touched(GameObject& other) {
    if (!other.compareTag(opposingTag())) return;
    trgTree = true;
    // The first object touched is kept; further ones do not replace it while it exists.
    if (tTree) return;
    tTree = other;
    hearTriggerStay(false);
}

void fighter::letGoOfContact() {
    trgTree = false;
    tTree = nullptr;
    hearTriggerStay(true);
}

void fighter::onTriggerEnter(GameObject& other) {
    touched(other);
}

void fighter::onTriggerStay(GameObject& other) {
    touched(other);
}

void fighter::onTriggerExit(GameObject& other) {
    if (!other.compareTag(opposingTag())) return;
    // If the kept object no longer exists, the end of contact with another opposing object also
    // resets the state.
    if (GameObject* kept = tTree.get(); kept && kept != &other) return;  // not the one it strikes
    letGoOfContact();
}

void fighter::addPeople(GameObject& obj) {
    people.push_back(obj);
}

void fighter::removePeople(GameObject& obj) {
    // Compares by identity and removes duplicates of the object as well.
    std::erase_if(people, [&](const Ref<GameObject>& r) { return r.get() == &obj; });
}

void fighter::operations(Operations& ops) {
    ops("dechealth", [this] { dechealth(); });
    ops("Shoot", [this] { Shoot(); });
}

void fighter::visit(Fields& f) {
    f("damage", damage);
    f("archer", archer);
    f("arrow", arrow);
    f("positions", positions);
    f("position", position);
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
    f("adjY", adjY);
    f("adjX", adjX);
    f("middle", middle);
    f("checkdis", checkdis);
    f("isSafe", isSafe);
    f("isCat", isCat);
    f("fightRate", fightRate);
    f("playerMng", playerMng);
    f("muiltyPlayer", muiltyPlayer);
    f("otherPlayer", otherPlayer);
    f("isPeopleSafe", isPeopleSafe);
    f("enemySafe", enemySafe);
    f("dual", dual);
    f("back", back);
    f("speed", speed);
    f("startTime", startTime);
    f("setspeed", setspeed);
    f("controlset", controlset);
    f("isControl", isControl);
    f("controler", controler);
    f("playerControler", playerControler);
    f("trgTree", trgTree);
    f("tTree", tTree);
    f("con", con);
}

}  // namespace village
