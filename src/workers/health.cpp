/*
 * Keeps the hit points, decides each frame whether the bar is visible, and reports a death once.
 * Hits only lower the amount and restart the bar's timer; `update` notices that the amount has run
 * out and tells the match, the kill count, the ledger or the duel. The bar's top is taken from the
 * amount after the first frame, and being wounded is measured against that top.
 */
#include "workers/health.h"

#include "core/colletion.h"
#include "core/keys.h"
#include "duel/dualModeManage.h"
#include "online/playerManager.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "services/PlayGamesController.h"

namespace village {

void health::visit(Fields& f) {
    f("healthAmount", healthAmount);
    f("colletion", colletion);
    f("dead", dead);
    f("isEnemy", isEnemy);
    f("starttime", starttime);
    f("slider", slider);
    f("sliderObj", sliderObj);
    f("duration", duration);
    f("show", show);
    f("animator", animator);
    f("ishome", ishome);
    f("muiltyplayer", muiltyplayer);
    f("dualmode", dualmode);
    f("dualModeManage", dualModeManage);
    f("playerManager", playerManager);
    f("indexPlayer", indexPlayer);
    f("player", player);
    f("other", other);
    // The bar and its slider may have been set.
    decided_.bar = -1;
    decided_.hurtKnown = false;
}

void health::operations(Operations& ops) {
    ops("deadBody", [this] { deadBody(); });
    ops("setMaxHealth", [this] { setMaxHealth(); });
}

void health::showBar(bool on) {
    decided_.bar = on ? 1 : 0;
    if (GameObject* bar = sliderObj.get()) bar->setActive(on);
}

void health::start() {
    animator = getComponent<Animator>();
    showBar(false);
    colletion = findFirst<village::colletion>();
    // A home's stored hit points replace the scene's value, and must do so before `setMaxHealth`
    // makes the amount the full bar.
    if (ishome) healthAmount = keys::get(engine().settings(), keys::homeHealth);
    startRoutine(sethelth());
}

Routine health::sethelth() {
    // After the first frame, so values other behaviours set when they start are the full bar.
    co_await endOfFrame();
    setMaxHealth();
}

// Whatever the amount is now becomes the full bar, so a figure at 70 of 100 no longer counts as
// hurt afterwards. The remembered answer is dropped because the top can change while the amount
// does not.
void health::setMaxHealth() {
    decided_.hurtKnown = false;
    if (Slider* s = slider.get()) s->maxValue = healthAmount;
}

// The amount may fall below zero, but the bar's value stops at 0. Death is left to `update`, so
// several hits in one frame still cause only one.
void health::removeHealth(float i) {
    show = true;
    healthAmount -= i;
    showBar(true);
    if (Slider* s = slider.get()) s->value = healthAmount < 0 ? 0 : healthAmount;
    starttime = engine().time().time();
}

// Without a slider there is no top to compare with, so the answer is false.
bool health::hurt() const {
    const Slider* s = slider.get();
    return s && healthAmount > 0 && healthAmount < s->maxValue;
}

bool health::stillHurt() {
    // Exact comparison is enough: it asks whether the amount is still the very value last
    // examined.
    if (!decided_.hurtKnown || decided_.hurtAt != healthAmount) {
        decided_.hurt = hurt();
        decided_.hurtAt = healthAmount;
        decided_.hurtKnown = true;
    }
    return decided_.hurt;
}

void health::deadBody() {
    gameObject().setActive(false);
}

void health::update() {
    // `dead` guards the whole sequence; without it the counts below would change every frame.
    if (healthAmount <= 0 && !dead) {
        if (village::playerManager* pm = playerManager.get()) {
            if (player) pm->playerDead(indexPlayer);
            if (other) pm->enemyDead(indexPlayer);
        }
        dead = true;
        if (Animator* a = animator.get()) a->SetTrigger("dead");
        showBar(false);
        if (isEnemy) {
            PlayGamesController::UpdateEnemyKill();
        } else if (!muiltyplayer && !ishome) {
            // Only an own unit outside online matches is taken off the ledger's workers; a home is
            // not a worker.
            if (village::colletion* c = colletion.get()) c->removeWokers(1);
        }
        if (dualmode) {
            if (village::dualModeManage* duel = dualModeManage.get()) duel->popular -= 1;
        }
    }
    bool on = true;
    // A hit at second 10 with a duration of 5 holds the bar up through second 15. After that the
    // wound alone decides, until another hit sets `show`.
    if (!(show && engine().time().time() - starttime <= duration)) {
        show = false;
        // A wounded figure keeps its bar, so a player can see who needs pulling back.
        on = !dead && stillHurt();
    }
    // Touches the object only on a change; the initial -1 matches neither value, so the first
    // decision is applied.
    if (decided_.bar != (on ? 1 : 0)) showBar(on);
}

}  // namespace village
