#pragma once
// Tap filter: the interface element it sits on takes taps only while its object is shown.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class IgnoreUiRaycastWhenInactive : public Behaviour {
    VILLAGE_BEHAVIOUR(IgnoreUiRaycastWhenInactive)
  public:
    bool acceptsTap() const { return gameObject().activeInHierarchy(); }
};

}  // namespace village
