#pragma once
// A marker with no behaviour of its own; scenes tag objects with it.

#include "platform/scene/behaviour.h"

namespace village {

class index : public Behaviour {
    VILLAGE_BEHAVIOUR(index)
};

}  // namespace village
