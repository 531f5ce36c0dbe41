#pragma once
// Hit points of a unit or a home.

#include "platform/scene/behaviour.h"

namespace village {

class health : public Behaviour {
    VILLAGE_BEHAVIOUR(health)
public:
    float healthAmount = 100;

    void visit(Fields& f) override { f("healthAmount", healthAmount); }
};

}  // namespace village
