#pragma once
// A behaviour of the online match that other phones may call. Its remote-callable operations are
// listed apart from its ordinary ones, so a peer can reach only what the match protocol names.

#include "platform/scene/behaviour.h"
#include "platform/scene/operations.h"

namespace village {

class netBehaviour : public Behaviour {
  public:
    virtual void remoteCalls(Operations& ops) = 0;
};

}  // namespace village
