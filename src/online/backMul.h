#pragma once
// The retreat controller of one village in the online match, on the root of its player's
// networked object. The player's retreat and return buttons become remote calls, and both phones
// carry out the order on that village's units, taken from the hub beside it.

#include "combat/retreatOrders.h"
#include "online/netBehaviour.h"

namespace village {

class netView;

class backMul : public netBehaviour, public retreatOrders {
    VILLAGE_BEHAVIOUR(backMul)
  public:
    Ref<village::netView> netView;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;
    void remoteCalls(Operations& ops) override;

    void backPeople();
    void normalPeople();
    void RpcbackPeople();
    void RpcnormalPeople();
};

}  // namespace village
