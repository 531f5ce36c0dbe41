/*
 * Turns a stored spin into a prize. sprin draws the final angle, starts the rotation routine and
 * takes the spin at once; when the wheel has eased to rest, the routine calls reward, which looks
 * the angle up in prizeAt, credits the ledger and offers the doubling. The settings store holds
 * the true spin count, and spin is a copy for the label and for the check in sprin.
 */
#include "progression/wheelSpin.h"

#include <cmath>

#include "core/colletion.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "progression/day.h"
#include "progression/doubleReward.h"
#include "services/AdsManager.h"

namespace village {

wheelSpin::Prize wheelSpin::prizeAt(float a) {
    // Segments of 45° clockwise from −360; the first one takes both its ends.
    if (a < -360 || a > 0) return {};
    // Each pair is coins, then gems. The upper bounds are inclusive: −315 pays 10 gems and −314
    // pays 500 coins.
    if (a <= -315) return {0, 10};
    if (a <= -270) return {500, 0};
    if (a <= -225) return {0, 25};
    if (a <= -180) return {5000, 0};
    if (a <= -135) return {0, 5};
    if (a <= -90) return {2500, 0};
    if (a <= -45) return {0, 40};
    return {1000, 0};
}

void wheelSpin::start() {
    if (AdsManager* ads = AdsManager::instance) ads->wheel = this;
    if (!colletion) colletion = findFirst<village::colletion>();
    loadSpins();
}

void wheelSpin::visit(Fields& f) {
    f("contant", contant);
    f("doubleReward", doubleReward);
    f("coin", coin);
    f("gems", gems);
    f("colletion", colletion);
    f("succuss", succuss);
    f("gemTxt", gemTxt);
    f("coinTxt", coinTxt);
    f("spinTxt", spinTxt);
    f("spin", spin);
}

void wheelSpin::operations(Operations& ops) {
    ops("sprin", [this] { sprin(); });
}

void wheelSpin::loadSpins() {
    spin = keys::get(engine().settings(), keys::spin);
    showSpins();
}

void wheelSpin::showSpins() {
    if (Text* t = spinTxt.get()) t->text = std::to_string(spin);
}

// Both start from the stored count, not the one loaded at the start: a spin granted meanwhile by
// an advert or by play time is never written over.
void wheelSpin::addSpin(int i) {
    Settings& s = engine().settings();
    spin = keys::get(s, keys::spin) + i;
    keys::set(s, keys::spin, spin);
    showSpins();
}

void wheelSpin::removeSpin(int i) {
    addSpin(-i);
}

void wheelSpin::sprin() {
    if (Text* t = coinTxt.get()) t->gameObject().setActive(true);
    if (Text* t = gemTxt.get()) t->gameObject().setActive(true);
    coin = 0;
    gems = 0;
    if (spin < 1) return;
    GameObject* wheel = contant.get();
    if (wheel) wheel->transform().setLocalRotation(0);
    // The prize is fixed here, before the wheel moves. A draw of −100 gives the target −820, and
    // reward gets −820 + 720 = −100, which pays 2500 coins.
    const int a = engine().random().range(-360, 0);  // −360 to −1
    if (co.running()) stopRoutine(co);
    co = startRoutine(rotation(0, static_cast<float>(a) - kExtraTurns));
    removeSpin(1);
}

Routine wheelSpin::rotation(float curPos, float newPos) {
    while (true) {
        const float d = newPos - curPos;
        // Each frame covers a twentieth of what is left, so the wheel slows as it nears the target
        // and the loop ends within 0.1° of it.
        curPos += d / 20;
        if (GameObject* wheel = contant.get()) wheel->transform().setLocalRotation(curPos);
        if (std::fabs(newPos - curPos) < 0.1f) break;
        co_await nextFrame();
    }
    co_await seconds(1);
    // Uses the exact target, not curPos, which may have stopped just short of it across a segment
    // edge.
    reward(newPos + kExtraTurns);
}

void wheelSpin::reward(float i) {
    const Prize p = prizeAt(i);
    gems = p.gems;
    coin = p.coins;
    village::colletion* ledger = colletion.get();
    if (ledger && gems) ledger->addGems(gems);
    if (ledger && coin) ledger->addCoin(static_cast<float>(coin));
    if (GameObject* shown = succuss.get()) shown->setActive(true);
    if (village::doubleReward* d = doubleReward.get()) d->offer(gems, coin);
    showPrize(gemTxt, gems);
    showPrize(coinTxt, coin);
}

}  // namespace village
