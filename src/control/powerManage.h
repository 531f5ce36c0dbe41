#pragma once
// The row of eight boost buttons of a level: each spends one stored boost of its kind (or the
// spawn boost) when that boost is not already running, starts it, and sets its button's fill
// running; the eight labels show the counts owned, every frame. A kind's boost runs on the
// level's spawner of that kind.

#include "combat/spond.h"
#include "control/boostPanel.h"

namespace village {

extern template class boostPanel<village::spond>;

class powerManage : public boostPanel<village::spond> {
    VILLAGE_BEHAVIOUR(powerManage)
};

}  // namespace village
