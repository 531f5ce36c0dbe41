#pragma once
// The seven-day reward calendar: one prize a calendar day, growing over a streak of days on
// which the calendar was opened. It hides itself for the rest of the day once today's prize is
// collected.

#include "platform/scene/game_object.h"

namespace village {

class day;

class reward : public Behaviour {
    VILLAGE_BEHAVIOUR(reward)
  public:
    Ref<day> day1, day2, day3, day4, day5, day6, day7;
    Ref<GameObject> sprin;  // the hint that spins are waiting on the wheel
    // The day of the streak offered at the last opening, 0 to 6, or −1 while the calendar is
    // closed for the day.
    int offered = -1;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    // Shows the calendar and sets its days from the store, as at its start.
    void open();

    // Whether a day of the year going from `last` back to `today` is the turn of a year rather
    // than a clock set back.
    static bool isNewYear(int last, int today);

  private:
    void refresh();
    day* dayAt(int i) const;
};

}  // namespace village
