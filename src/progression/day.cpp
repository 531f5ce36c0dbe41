/*
 * Draws a random prize for one day of the calendar, pays it into the ledger and shows the amounts.
 * collecReward is the main path: it draws by type, pays, passes the same amounts to the doubling
 * panel, then swaps the button for the mark and stores the collected flag. The calendar picks
 * between offer, collected and btnDisable to set how the day looks.
 */
#include "progression/day.h"

#include "core/colletion.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "progression/doubleReward.h"

namespace village {

void showPrize(const Ref<Text>& label, int amount) {
    Text* t = label.get();
    if (!t) return;
    t->gameObject().setActive(amount != 0);
    if (amount != 0) t->text = "+" + std::to_string(amount);
}

void day::start() {
    colletion = findFirst<village::colletion>();
}

void day::visit(Fields& f) {
    f("doubleReward", doubleReward);
    f("coin", coin);
    f("gems", gems);
    f("colletion", colletion);
    f("type", type);
    f("btn", btn);
    f("txt", txt);
    f("succuss", succuss);
    f("gemTxt", gemTxt);
    f("coinTxt", coinTxt);
}

void day::operations(Operations& ops) {
    ops("collecReward", [this] { collecReward(); });
}

void day::collecReward() {
    // Searches again if the reference is still empty. With no ledger the method returns before
    // anything is drawn or stored, so the day stays uncollected.
    if (!colletion) colletion = findFirst<village::colletion>();
    village::colletion* ledger = colletion.get();
    if (!ledger) return;
    Random& random = engine().random();
    // Inclusive bounds, as the prize table reads.
    auto draw = [&random](int low, int high) { return random.range(low, high + 1); };
    // Both are cleared because a type may set only one of them: a day1 draw leaves gems at 0, so
    // no gems are paid and the gem label is hidden.
    coin = 0;
    gems = 0;
    switch (type) {
        case dayType::day1:
            coin = draw(1, 999);
            break;
        case dayType::day2:
            coin = draw(500, 1999);
            break;
        case dayType::day3:
            coin = draw(1000, 4999);
            break;
        case dayType::day4:
            gems = draw(1, 14);
            break;
        case dayType::day5:
            coin = draw(2000, 9999);
            break;
        case dayType::day6:
            gems = draw(10, 49);
            break;
        case dayType::day7:
            coin = draw(2000, 9999);
            gems = draw(10, 49);
            break;
    }
    if (coin) ledger->addCoin(static_cast<float>(coin));
    if (gems) ledger->addGems(gems);
    if (type == dayType::day7) {
        // The next day starts a new streak at day 1.
        const int today = engine().clock().now().dayOfYear;
        // The calendar counts today minus this start: collected on day 40, it stores 41, and the
        // opening on day 41 gives 0, which is day 1.
        keys::set(engine().settings(), keys::date, today + 1);
    }
    if (GameObject* shown = succuss.get()) shown->setActive(true);
    if (village::doubleReward* d = doubleReward.get()) d->offer(gems, coin);
    showPrize(gemTxt, gems);
    showPrize(coinTxt, coin);
    collected();
    // The calendar reads this flag together with the day it was last opened, and stays closed
    // while both match today.
    keys::set(engine().settings(), keys::getReward, 1);
}

void day::btnDisable() {
    if (GameObject* b = btn.get()) b->setActive(false);
    if (GameObject* t = txt.get()) t->setActive(false);
}

// The calendar also calls this for streak days before today, so the mark on those follows from the
// date and not from a record of payment.
void day::collected() {
    if (GameObject* b = btn.get()) b->setActive(false);
    if (GameObject* t = txt.get()) t->setActive(true);
}

void day::offer() {
    if (GameObject* b = btn.get()) b->setActive(true);
    if (GameObject* t = txt.get()) t->setActive(false);
}

}  // namespace village
