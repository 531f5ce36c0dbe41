/*
 * Drives an enemy army held in two parallel lists, where one index names both an enemy's object
 * and its fighting component. start() fills the lists and launches the timed routine, which shows
 * enemies in list order and calls fight() on them in waves. update() reaches that routine through
 * the shared `wait`: lowering it is the whole rush signal. Units registered or removed are passed
 * on to each enemy, whether shown yet or not.
 */
#include "combat/spondenemy.h"

#include <algorithm>

#include "combat/enemy.h"
#include "core/keys.h"
#include "platform/base/game_events.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "platform/ui/slider.h"
#include "workers/health.h"

namespace village {

std::vector<Vec2> spondenemy::formation() {
    std::vector<Vec2> out;
    // Accumulated in single precision: after 1.4 the sum is just above 1.5, so 1.5 never comes.
    for (float a = -1.5f; a <= 1.5f; a += 0.1f) {
        // Seven values of b for each of the 30 values of a give the 210 slots.
        for (float b = -0.3f; b <= 0.3f; b += 0.1f) out.push_back({a, b});
    }
    return out;
}

void spondenemy::start() {
    // In a duel this leaves both lists untouched and the routine unstarted.
    if (dualmood) return;
    isSpondArcher = keys::get(engine().settings(), keys::level) > 4;
    adjX = formation();
    for (int i = 0; i < numOfEnemy; ++i) {
        for (const Ref<GameObject>* tmpl : {&enemy, &enemyArcher}) {
            // With archers the copies alternate, enemy then archer, so 10 rounds give 20 entries
            // and even indexes are the plain kind when both templates are set.
            if (tmpl == &enemyArcher && !isSpondArcher) break;
            GameObject* t = tmpl->get();
            if (!t) continue;
            GameObject& copy = scene().instantiate(*t, parentTransform.get());
            village::enemy* e = copy.getComponent<village::enemy>();
            enemysList.push_back(copy);
            // Pushed even when null, so that enemys and enemysList keep the same indexes.
            enemys.push_back(e);
            if (e && firstObj) e->addPeople(*firstObj);
        }
    }
    startRoutine(spond());
}

void spondenemy::show(int n) {
    const int size = static_cast<int>(adjX.size());
    if (size == 0) return;
    // Wraps the slot once the army outgrows the formation. With 210 slots, n = 210 turns index
    // from 0 to -210 and lands on slot 0 again. One subtraction is enough because n climbs in
    // small steps from call to call.
    if (index + n >= size) index -= size;
    const Vec2 e = adjX[static_cast<std::size_t>(index + n)];
    GameObject* obj = enemysList[static_cast<std::size_t>(n)].get();
    if (!obj) return;
    obj->setActive(true);
    if (village::enemy* en = enemys[static_cast<std::size_t>(n)].get()) {
        // Damage and health are copied at showing time, so a change to either field still reaches
        // the enemies not yet shown.
        en->damage = damage;
        en->adjX = e.x;
        en->adjY = e.y;
    }
    if (auto* hp = obj->getComponent<village::health>()) hp->healthAmount = health;
    gameEvent("enemyShown", {{"index", n},
                             {"archer", enemys[static_cast<std::size_t>(n)] &&
                                            enemys[static_cast<std::size_t>(n)]->isarcher}});
}

Routine spondenemy::spond() {
    co_await seconds(3);
    const int level = keys::get(engine().settings(), keys::level);
    // The normal pace is remembered here; any other value in `wait` later means that a rush is on.
    const float pace = wait;
    int rushMark = 0;
    const int count = static_cast<int>(enemysList.size());
    // The first `level` enemies appear together, capped by the army's size when the level is
    // higher.
    for (int n = 0; n < std::min(level, count); ++n) show(n);
    firstAttemt += level;
    int sent = 0;  // enemies 0 to sent - 1 have been sent by a wave
    const int rushLength = level <= 14 ? 15 : level;
    for (int i = level; i < static_cast<int>(enemysList.size()); ++i) {
        // rushMark follows i at the normal pace and freezes when the rush starts. At level 5 with
        // the last normal i at 20, enemies 21 to 35 come at the rush pace and i = 36 restores the
        // old one.
        if (wait != pace) {
            if (i > rushMark + rushLength) wait = pace;
        } else {
            rushMark = i;
        }
        if (GameObject* o = enemysList[static_cast<std::size_t>(i)].get(); o && o->activeSelf()) {
            continue;
        }
        show(i);
        co_await seconds(wait);
        // Starting from a bound of 0 at level 5, the first wave goes at i = 5 and sends 0 to 4,
        // the next at i = 15 sends 0 to 14, and the bound becomes 45. Each wave starts again from
        // 0, so earlier enemies get fight() once more.
        if (i == firstAttemt) {
            // An attack wave: everyone shown before this enemy, a hundredth of the pace apart.
            gameEvent("wave", {{"from", 0}, {"to", firstAttemt}});
            for (int j = 0; j < firstAttemt; ++j) {
                sendToFight(j);
                co_await seconds(wait / 100);
            }
            sent = std::max(sent, firstAttemt);
            firstAttemt *= 3;
        }
    }
    // The final wave sends whoever the waves have not: the bound of the last one was tripled after
    // it went and lies past the army, so the final wave starts where the waves stopped.
    gameEvent("wave", {{"from", sent}, {"to", static_cast<int>(enemys.size())}});
    // With 40 enemies in the example above, this sends 15 to 39.
    for (int j = sent; j < static_cast<int>(enemys.size()); ++j) {
        sendToFight(j);
        co_await seconds(wait / 100);
    }
}

void spondenemy::sendToFight(int j) {
    if (j < 0 || j >= static_cast<int>(enemys.size())) return;
    if (village::enemy* e = enemys[static_cast<std::size_t>(j)].get()) e->fight();
}

void spondenemy::update() {
    village::health* h = home.get();
    if (!h || set) return;
    const Slider* bar = h->slider.get();
    // Without a slider, full is the current health itself, so health of zero or more never tests
    // as below half.
    const float full = bar ? bar->maxValue : h->healthAmount;
    if (h->healthAmount < full / 2) {
        wait = kRushWait;
        // Latches the trigger: the routine puts `wait` back later, and without this flag a home
        // still below half would lower it again.
        set = true;
        gameEvent("rush");
    }
}

void spondenemy::addPeople(GameObject& unit) {
    // Both counts are taken before the unit joins, so the first unit registered leaves peoplecount
    // at 0.
    enemycount = static_cast<int>(enemysList.size());
    peoplecount = static_cast<int>(people.size());
    people.push_back(unit);
    // Kept for start(), which hands it to each enemy it makes; once the army exists, the loop
    // below tells the enemies directly.
    if (enemys.empty()) firstObj = unit;
    for (const Ref<village::enemy>& e : enemys) {
        if (village::enemy* en = e.get()) en->addPeople(unit);
    }
}

void spondenemy::removePeople(GameObject& unit) {
    std::erase_if(people, [&](const Ref<GameObject>& r) { return r.get() == &unit; });
    for (const Ref<village::enemy>& e : enemys) {
        if (village::enemy* en = e.get()) en->removePeople(unit);
    }
}

void spondenemy::visit(Fields& f) {
    f("set", set);
    f("people", people);
    f("numOfEnemy", numOfEnemy);
    f("enemy", enemy);
    f("enemyArcher", enemyArcher);
    f("wait", wait);
    f("parentTransform", parentTransform);
    f("enemys", enemys);
    f("enemysList", enemysList);
    f("firstAttemt", firstAttemt);
    f("firstObj", firstObj);
    f("isPeopleSafe", isPeopleSafe);
    f("health", health);
    f("damage", damage);
    f("adjX", adjX);
    f("index", index);
    f("isSpondArcher", isSpondArcher);
    f("dualmood", dualmood);
    f("peoplecount", peoplecount);
    f("enemycount", enemycount);
    f("home", home);
}

}  // namespace village
