#pragma once
// A tree: wood for woodcutters.
// It removes itself when a stroke would use it up.

#include "workers/resource_node.h"

namespace village {

class tree : public ResourceNode {
    VILLAGE_BEHAVIOUR(tree)
  public:
    Ref<GameObject> trees;  // the node's own object, set at start

    void removeTree(float i) { stroke(i); }

    void visit(Fields& f) override {
        f("amount", amount);
        f("trees", trees);
        visitSpots(f);
    }

  protected:
    Ref<GameObject>& ownObject() override { return trees; }
};

}  // namespace village
