#pragma once
// A flicker with nothing to flicker: forever draws an intensity and a time to hold it. Kept so
// scenes that carry one load; the intensity is applied to nothing.

#include "platform/scene/behaviour.h"

namespace village {

class LightIntensityController : public Behaviour {
    VILLAGE_BEHAVIOUR(LightIntensityController)
  public:
    float minIntensity = 0, maxIntensity = 1;
    float minTime = 0, maxTime = 1;  // seconds of play time
    float intensity = 0;             // the last one drawn

    void start() override;
    Routine flicker();
    void visit(Fields& f) override;
};

}  // namespace village
