/*
 * Fills in what the shared gatherer cycle leaves open for a farmer: which nodes to try, which one
 * is current, and where the load goes. The cycle itself runs in the base class and calls these
 * overrides.
 */
#pragma once
// Farmers: food from paddys (gatherer.h tells the cycle).

#include <vector>

#include "workers/gatherer.h"
#include "workers/paddy.h"

namespace village {

class farming : public Gatherer {
    VILLAGE_BEHAVIOUR(farming)
  public:
    // `setNew` scans from the front and takes the first available field, so an earlier entry wins
    // even if a later one is nearer.
    std::vector<Ref<village::paddy>> paddys;  // in order of preference
    Ref<GameObject> paddy;                    // the node being worked
    bool multiPlayer = false;                 // belongs to the right-hand village

    void visit(Fields& f) override {
        f("paddys", paddys);
        f("paddy", paddy);
        visitFirst(f);
        f("multiPlayer", multiPlayer);
        visitRest(f);
    }

  protected:
    std::size_t nodeCount() const override { return paddys.size(); }
    ResourceNode* nodeAt(std::size_t i) const override { return paddys[i].get(); }
    // Returned by reference because the base class assigns the chosen node through it.
    Ref<GameObject>& currentNode() override { return paddy; }
    const char* nodeTag() const override { return "paddy"; }
    void payLedger(village::colletion& ledger, float load) override;
    void payDuel(village::dualModeManage& duel, float load) override;
    void handTo(village::playerControler& selector) override;
    bool rightHand() const override { return multiPlayer; }
    // The first worker stands 1.5 to the right, any other 1.5 to the left.
    Vec2 spot(int n) const override { return n == 1 ? Vec2{1.5f, 1} : Vec2{-1.5f, 1}; }
};

}  // namespace village
