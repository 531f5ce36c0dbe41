#pragma once
// The enemy army of a campaign level. The level set-up scales these by the level number.

#include "platform/scene/behaviour.h"

namespace village {

class spondenemy : public Behaviour {
    VILLAGE_BEHAVIOUR(spondenemy)
public:
    float wait = 0;    // seconds of play between two enemies being shown
    float health = 0;  // given to each enemy when shown
    float damage = 0;  // given to each enemy when shown

    void visit(Fields& f) override {
        f("wait", wait);
        f("health", health);
        f("damage", damage);
    }
};

}  // namespace village
