#pragma once
// A rock: stone for miners. It shrinks to half its size as it is used up.
// It removes itself when a stroke would use it up.

#include "workers/resource_node.h"

namespace village {

class rock : public ResourceNode {
    VILLAGE_BEHAVIOUR(rock)
  public:
    Ref<GameObject> rocks;  // the node's own object, set at start

    void removeRock(float i) { stroke(i); }

    void visit(Fields& f) override {
        f("amount", amount);
        f("rocks", rocks);
        visitSpots(f);
    }

  protected:
    Ref<GameObject>& ownObject() override { return rocks; }
    // The rock is drawn at a hundred times its sprite size and shrinks to half of that.
    void showAmount() override;
    bool closedAtStart() const override { return activeWorkers > 1; }
};

}  // namespace village
