#pragma once
// Leaving the match: the leave button tells both phones to remove this player's object, a second
// later, and then disconnects; the opponent's match manager reads the object's end as a win.

#include "online/netBehaviour.h"

namespace village {

class netView;

class leaveGame : public netBehaviour {
    VILLAGE_BEHAVIOUR(leaveGame)
  public:
    Ref<village::netView> netView;

    void start() override;
    void visit(Fields& f) override;
    void remoteCalls(Operations& ops) override;

    void leveGame();
    void Rpcleave();
};

}  // namespace village
