#pragma once
// The lobby's back and quit buttons: one ends the room service's session object that lives across
// scenes, the other disconnects from the service.

#include "platform/scene/behaviour.h"

namespace village {

class removeMulty : public Behaviour {
    VILLAGE_BEHAVIOUR(removeMulty)
  public:
    void operations(Operations& ops) override;

    void remove();
    void leveGame();
};

}  // namespace village
