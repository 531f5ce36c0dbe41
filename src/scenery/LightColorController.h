#pragma once
// The time-of-day colour driver: pushes its `time` to every colour setter on its object and the
// shown objects below it whenever the time changes. Time 0 is full day; night objects light up at
// any later time. Whatever animates `time` is scene data.

#include <vector>

#include "platform/scene/behaviour.h"

namespace village {

class ColorSetterInterface;

class LightColorController : public Behaviour {
    VILLAGE_BEHAVIOUR(LightColorController)
  public:
    float time = 0;                       // time of day, 0 … 1
    float currentTime = 0;                // the time last pushed to the setters
    std::vector<Ref<Behaviour>> setters;  // collected when enabled

    float timeValue() const { return currentTime; }

    void onEnable() override;
    void update() override;
    void onDisable() override;
    void push();

    void visit(Fields& f) override;
};

}  // namespace village
