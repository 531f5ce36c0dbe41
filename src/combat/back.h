#pragma once
// A village's retreat controller. The retreat order sends every living unit to the safe place
// (workers drop their work, fighters stop fighting) and calls the home defenders to arms; the
// return order sends everyone back to their post, tree, rock or paddy and stands the defenders
// down. Each order is ignored while already in force.

#include "combat/retreatOrders.h"
#include "platform/scene/behaviour.h"

namespace village {

class spondenemy;

class back : public Behaviour, public retreatOrders {
    VILLAGE_BEHAVIOUR(back)
  public:
    Ref<village::spondenemy> spondenemy;  // the village's people registry

    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void backPeople();
    void normalPeople();
    // The village its orders are logged for: 0 the player's (left), 1 the duel computer's.
    void setLogSide(int side) { logSide = side; }

  private:
    int logSide = 0;  // only names the village in the event log; no part of play
};

}  // namespace village
