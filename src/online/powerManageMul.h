#pragma once
// The match's row of eight boost buttons. A kind's boost travels to both phones through the
// local village's networked spawner; the spawn boost stays on this phone and speeds up only its
// own purchases through the coin shop.

#include "platform/scene/behaviour.h"
#include "platform/ui/text.h"

namespace village {

class btnFilled;
class colletion;
class special;
class spondMul;

class powerManageMul : public Behaviour {
    VILLAGE_BEHAVIOUR(powerManageMul)
  public:
    Ref<spondMul> Farmersp, Treeesp, Minesp, Swordsp, Archersp, Spearsp, Catsp;  // by the manager
    Ref<village::colletion> colletion;                                           // found at start
    Ref<Text> farmerTxt, treeTxt, minertxt, swordTxt, archerTxt, spearTxt, carTxt, spondTxt;
    Ref<btnFilled> farmer, tree, miner, sword, archer, spear, cat, spond;
    Ref<village::special> special;

    void start() override;
    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void speedFarmer();
    void speedTree();
    void speedMiner();
    void speedSword();
    void speedArcher();
    void speedSpear();
    void speedCat();
    void spondSpeed();

  private:
    using Count = float (village::colletion::*)() const;
    using Spend = void (village::colletion::*)(int);
    void boostKind(const Ref<spondMul>& sp, Count count, Spend spend, const Ref<btnFilled>& fill);
};

}  // namespace village
