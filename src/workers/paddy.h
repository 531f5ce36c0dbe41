#pragma once
// A paddy field: food for farmers. It shrinks once little is left.
// It removes itself when a stroke would use it up.

#include "workers/resource_node.h"

namespace village {

class paddy : public ResourceNode {
    VILLAGE_BEHAVIOUR(paddy)
  public:
    Ref<GameObject> paddys;  // the node's own object, set at start

    void removeTree(float i) { stroke(i); }

    void visit(Fields& f) override {
        f("amount", amount);
        f("paddys", paddys);
        visitSpots(f);
    }

  protected:
    Ref<GameObject>& ownObject() override { return paddys; }
    void showAmount() override;
};

}  // namespace village
