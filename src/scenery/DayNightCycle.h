#pragma once
// Moves a time-of-day driver through the day on the play clock: full day (time 0) for `daySeconds`,
// dusk rising to full night (time 1), the night, and dawn falling back to day, over and over.

#include "platform/scene/behaviour.h"

namespace village {

class LightColorController;

class DayNightCycle : public Behaviour {
    VILLAGE_BEHAVIOUR(DayNightCycle)
  public:
    Ref<LightColorController> driver;
    float daySeconds = 150;  // seconds of play time, each phase
    float duskSeconds = 20;
    float nightSeconds = 40;
    float dawnSeconds = 20;
    float clock = 0;  // seconds into the current day

    void update() override;
    // The driver's time at `seconds` into a day.
    float timeAt(float seconds) const;

    void visit(Fields& f) override;
};

}  // namespace village
