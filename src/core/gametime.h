#pragma once
// Counts real seconds of play across runs and grants a free reward-wheel spin for every 900.

#include "platform/scene/behaviour.h"

namespace village {

class gametime : public Behaviour {
    VILLAGE_BEHAVIOUR(gametime)
  public:
    static constexpr float kSecondsPerSpin = 900;

    float totalTime = 0;  // seconds counted towards the next spin, saved as "totaltime"

    void start() override;
    void visit(Fields& f) override { f("totalTime", totalTime); }

  private:
    Routine timecount();
};

}  // namespace village
