#include "progression/reward.h"

#include "core/keys.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "progression/day.h"

namespace village {

bool reward::isNewYear(int last, int today) {
    // The stored days carry no year. A clock set back moves a few days; a year's turn jumps
    // from the end of the year to its start.
    return last - today > 183;
}

void reward::start() {
    refresh();
}

void reward::visit(Fields& f) {
    f("day1", day1);
    f("day2", day2);
    f("day3", day3);
    f("day4", day4);
    f("day5", day5);
    f("day6", day6);
    f("day7", day7);
    f("sprin", sprin);
    f("offered", offered);
}

void reward::operations(Operations& ops) {
    ops("open", [this] { open(); });
}

void reward::open() {
    gameObject().setActive(true);
    refresh();
}

day* reward::dayAt(int i) const {
    const Ref<day>* days[] = {&day1, &day2, &day3, &day4, &day5, &day6, &day7};
    return i >= 0 && i < 7 ? days[i]->get() : nullptr;
}

void reward::refresh() {
    Settings& s = engine().settings();
    const int today = engine().clock().now().dayOfYear;
    if (GameObject* hint = sprin.get()) hint->setActive(keys::get(s, keys::spin) >= 6);
    const int last = keys::get(s, keys::todate, today);
    const bool collected = keys::get(s, keys::getReward) == 1;
    offered = -1;
    if (last == today && collected) {
        gameObject().setActive(false);
        return;
    }
    // After the clock was set back, today's prize was paid on a later date already: the
    // calendar stays closed until the date passes the day it was last opened.
    if (last > today && collected && !isNewYear(last, today)) {
        debugLog("calendar: the date went back from day " + std::to_string(last) + " to " +
                 std::to_string(today) + "; closed until it passes day " + std::to_string(last));
        gameObject().setActive(false);
        return;
    }
    keys::set(s, keys::getReward, 0);
    // A fresh install's streak starts on the day the calendar first opens, so that the next
    // day's opening offers day 2.
    if (!s.has(keys::date.name)) keys::set(s, keys::date, today);
    if (last + 1 < today) keys::set(s, keys::date, today);
    if (last > today) keys::set(s, keys::date, today);
    keys::set(s, keys::todate, today);
    keys::set(s, keys::getReward, 0);
    int n = today - keys::get(s, keys::date, today);
    if (n < 0 || n > 6) {
        // Past day 7 (opened but never collected) or a start ahead of today: a new streak, so
        // exactly one day is on offer.
        debugLog("calendar: streak day " + std::to_string(n + 1) + " is outside the week; " +
                 "a new streak starts");
        keys::set(s, keys::date, today);
        n = 0;
    }
    for (int i = 0; i < 7; ++i) {
        day* d = dayAt(i);
        if (!d) continue;
        if (i < n)
            d->collected();
        else if (i == n)
            d->offer();
        else
            d->btnDisable();
    }
    offered = n;
}

}  // namespace village
