#pragma once
// The row of eight boost buttons of a level: each spends one stored boost of its kind (or the
// spawn boost) when that boost is not already running, starts it, and sets its button's fill
// running; the eight labels show the counts owned, every frame.

#include "platform/scene/behaviour.h"
#include "platform/ui/text.h"

namespace village {

class btnFilled;
class colletion;
class special;
class spond;

class powerManage : public Behaviour {
    VILLAGE_BEHAVIOUR(powerManage)
  public:
    Ref<village::spond> Farmersp, Treeesp, Minesp, Swordsp, Archersp, Spearsp, Catsp;
    Ref<village::colletion> colletion;  // found at start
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
    void boost(bool* flag, Count count, Spend spend, const Ref<btnFilled>& fill);
    void boostKind(const Ref<village::spond>& sp, Count count, Spend spend,
                   const Ref<btnFilled>& fill);
};

}  // namespace village
