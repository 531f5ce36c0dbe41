#pragma once
// The room service's own scene object, kept across scene loads while the game is connected.
// Destroying it ends the session with the service.

#include "platform/scene/behaviour.h"

namespace village {

class netHandler : public Behaviour {
    VILLAGE_BEHAVIOUR(netHandler)
  public:
    void onDestroy() override;

    // The handler of this scene, made and kept across loads when there is none yet.
    static netHandler& ensure(Scene& scene);
};

}  // namespace village
