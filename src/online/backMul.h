#pragma once
// The retreat controller of one village in the online match, on the root of its player's
// networked object. The player's retreat and return buttons become remote calls, and both phones
// carry out the order on that village's units, taken from the hub beside it.

#include <vector>

#include "online/netBehaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class netView;
class newArcher;

class backMul : public netBehaviour {
    VILLAGE_BEHAVIOUR(backMul)
  public:
    std::vector<Ref<GameObject>> people;   // the hub's units as taken at the last order
    Ref<GameObject> safePlace;             // written by the match manager
    bool isBack = false;                   // the village is in retreat
    std::vector<Ref<newArcher>> fighters;  // the village's home defenders; written by the manager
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
