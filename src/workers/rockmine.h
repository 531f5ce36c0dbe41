#pragma once
// Miners: stone from rocks (gatherer.h tells the cycle).

#include <vector>

#include "workers/gatherer.h"
#include "workers/rock.h"

namespace village {

class rockmine : public Gatherer {
    VILLAGE_BEHAVIOUR(rockmine)
  public:
    std::vector<Ref<village::rock>> rocks;  // in order of preference
    Ref<GameObject> rock;                   // the node being worked
    bool muiltyPlayer = false;              // belongs to the right-hand village

    void visit(Fields& f) override {
        f("rocks", rocks);
        f("rock", rock);
        visitFirst(f);
        f("muiltyPlayer", muiltyPlayer);
        visitRest(f);
    }

  protected:
    std::size_t nodeCount() const override { return rocks.size(); }
    ResourceNode* nodeAt(std::size_t i) const override { return rocks[i].get(); }
    Ref<GameObject>& currentNode() override { return rock; }
    const char* nodeTag() const override { return "rock"; }
    void payLedger(village::colletion& ledger, float load) override;
    void payDuel(village::dualModeManage& duel, float load) override;
    void handTo(village::playerControler& selector) override;
    bool rightHand() const override { return muiltyPlayer; }
    Vec2 spot(int n) const override { return n == 1 ? Vec2{2, 0} : Vec2{-2, 0}; }
};

}  // namespace village
