#pragma once
// Woodcutters: wood from trees (gatherer.h tells the cycle).

#include <vector>

#include "workers/gatherer.h"
#include "workers/tree.h"

namespace village {

class treeCutter : public Gatherer {
    VILLAGE_BEHAVIOUR(treeCutter)
  public:
    std::vector<Ref<village::tree>> trees;  // in order of preference
    Ref<GameObject> tree;                   // the node being worked
    bool muiltyPlayer = false;              // belongs to the right-hand village
    float adjX = 0, adjY = 0;               // the first spot, from the tree; the second mirrors it

    void visit(Fields& f) override {
        f("trees", trees);
        f("tree", tree);
        visitFirst(f);
        f("muiltyPlayer", muiltyPlayer);
        visitRest(f);
        f("adjX", adjX);
        f("adjY", adjY);
    }

  protected:
    std::size_t nodeCount() const override { return trees.size(); }
    ResourceNode* nodeAt(std::size_t i) const override { return trees[i].get(); }
    Ref<GameObject>& currentNode() override { return tree; }
    const char* nodeTag() const override { return "tree"; }
    void payLedger(village::colletion& ledger, float load) override;
    void payDuel(village::dualModeManage& duel, float load) override;
    void handTo(village::playerControler& selector) override;
    bool rightHand() const override { return muiltyPlayer; }
    Vec2 spot(int n) const override { return n == 1 ? Vec2{adjX, adjY} : Vec2{-adjX, adjY}; }
};

}  // namespace village
