#pragma once
// The match's row of eight boost buttons. A kind's boost travels to both phones through the
// local village's networked spawner, whose speed-up is a remote call; the button reads this
// phone's copy of the boost flag, which the sender's own call sets at once. The spawn boost stays
// on this phone and speeds up only its own purchases through the coin shop.

#include "control/boostPanel.h"
#include "online/spondMul.h"

namespace village {

extern template class boostPanel<spondMul>;

class powerManageMul : public boostPanel<spondMul> {
    VILLAGE_BEHAVIOUR(powerManageMul)
};

}  // namespace village
