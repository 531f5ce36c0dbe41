/*
 * Prepares a level at start and then judges it on each frame. The stored level number strengthens
 * the enemy: a campaign scales the units, the wait between them and the homes, a duel leaves the
 * units' damage and health alone, and an online match stops before the wait and the homes.
 * Afterwards update derives both outcomes from the homes still standing and reports the first one,
 * to the match's own panels or to mainMenu, with isset barring a second report.
 */
#include "core/levelManage.h"

#include <algorithm>

#include "combat/spondenemy.h"
#include "core/keys.h"
#include "core/mainMenu.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"
#include "services/PlayGamesController.h"
#include "workers/health.h"

namespace village {
namespace {

void setShown(const Ref<GameObject>& obj, bool shown) {
    if (GameObject* o = obj.get()) o->setActive(shown);
}

// A home is gone once its death has hidden it (or it no longer exists).
bool standing(const Ref<GameObject>& home) {
    const GameObject* h = home.get();
    return h && h->activeInHierarchy();
}

}  // namespace

void levelManage::start() {
    // A missing home is only logged here, but update counts it as fallen: if both homes of one
    // side are missing, the outcome is declared on the first update.
    for (const auto* homes : {&enemyHome, &playerHome}) {
        if (!(*homes)[0] || !(*homes)[1]) debugLog("level set-up: a home is missing");
    }

    // Every fighter kind is open from the first level in every mode.
    PlayGamesController::UnlockArcher();
    setShown(archer, true);
    setShown(archer1, false);
    PlayGamesController::UnlockSpear();
    setShown(spear, true);
    setShown(spear1, false);
    PlayGamesController::UnlockCat();
    setShown(cat, true);
    setShown(cat1, false);

    engine().time().setTimeScale(1.5f);

    const Settings& s = engine().settings();
    // Squared in 64 bits: a level number from the store is not trusted to stay small.
    long long levelSquared = 0;
    if (dualmood) {
        level = keys::get(s, keys::duallevel);
        levelSquared = static_cast<long long>(level) * level;
    } else {
        level = keys::get(s, keys::level);
        levelSquared = static_cast<long long>(level) * level;
        if (village::spondenemy* army = spondenemy.get()) {
            // The square makes later levels climb faster: level 3 adds 9 damage and 18 health to
            // the base values, level 10 adds 100 and 200.
            army->damage = damage + static_cast<float>(levelSquared);
            army->health = health + 2 * static_cast<float>(levelSquared);
        }
    }
    // An online match keeps the wait and the home health that its objects already hold.
    if (multiply) return;

    if (village::spondenemy* army = spondenemy.get()) {
        // The floor of one second keeps the wait positive at high levels: with a wait of 60 and a
        // waitDec of 2, level 40 would otherwise give -20.
        army->wait = std::max(1.0f, wait - waitDec * static_cast<float>(level));
    }
    scaleEnemyHomes(levelSquared);
}

// Replaces each enemy home's health with the base plus ten times the square, so level 5 adds 250.
// A home that is missing or has no health component is skipped.
void levelManage::scaleEnemyHomes(long long levelSquared) {
    for (const Ref<GameObject>& home : enemyHome) {
        GameObject* h = home.get();
        village::health* hp = h ? h->getComponent<village::health>() : nullptr;
        if (hp) hp->healthAmount = enemyHomeHealth + 10 * static_cast<float>(levelSquared);
    }
}

void levelManage::update() {
    // Both flags are worked out afresh each frame, even after the outcome is declared, so isset
    // and not these flags tells whether the level has ended.
    win = !standing(enemyHome[0]) && !standing(enemyHome[1]);
    defete = !standing(playerHome[0]) && !standing(playerHome[1]);

    // Both sides falling in the same frame is the player's loss: the level must end either way.
    if (defete && !isset) {
        isset = true;
        if (multiply) {
            setShown(defetemenu, true);
        } else if (village::mainMenu* m = mainMenu.get()) {
            m->lostGame();
        }
    } else if (win && !defete && !isset) {
        // winGame advances the stored level and pays the rewards, so without this mark each later
        // frame would do both again.
        isset = true;
        if (multiply) {
            setShown(winmenu, true);
        } else if (village::mainMenu* m = mainMenu.get()) {
            m->winGame();
        }
    }
}

void levelManage::visit(Fields& f) {
    f("level", level);
    f("enemyHome", enemyHome);
    f("playerHome", playerHome);
    f("mainMenu", mainMenu);
    f("win", win);
    f("defete", defete);
    f("wait", wait);
    f("waitDec", waitDec);
    f("spondenemy", spondenemy);
    f("isset", isset);
    f("health", health);
    f("archer", archer);
    f("spear", spear);
    f("archer1", archer1);
    f("spear1", spear1);
    f("cat", cat);
    f("cat1", cat1);
    f("enemyHomeHealth", enemyHomeHealth);
    f("multiply", multiply);
    f("dualmood", dualmood);
    f("winmenu", winmenu);
    f("defetemenu", defetemenu);
    f("damage", damage);
}

}  // namespace village
