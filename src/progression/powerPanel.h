#pragma once
// The speed shop: eight offers of stored boosts for gems, the selected offer's detail and price,
// and the buy action. The owned counts are shown on the offers every frame.

#include "platform/scene/behaviour.h"
#include "platform/ui/text.h"

namespace village {

class colletion;
class iapPanel;
class powerbtn;

class powerPanel : public Behaviour {
    VILLAGE_BEHAVIOUR(powerPanel)
  public:
    enum class selectBtn {
        farmerbtn,
        treebtn,
        minerbtn,
        swordbtn,
        archerbtn,
        spearbtn,
        catbtn,
        spondspeed,
    };
    static constexpr int kOffers = 8;

    Ref<Text> detailTxt;
    Ref<Text> gemText;
    Ref<village::colletion> colletion;
    Ref<powerbtn> farmer, tree, miner, sword, archer, spear, cat, spondspeed;
    Ref<powerbtn> preBtn;
    Ref<village::iapPanel> iapPanel;
    selectBtn btn = selectBtn::farmerbtn;

    void start() override;
    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void btnSelect(selectBtn select);
    void buy();
    void getspeedFarmer(int gem);
    void getspeedTree(int gem);
    void getspeedMiner(int gem);
    void getspeedSword(int gem);
    void getspeedArcher(int gem);
    void getspeedSpear(int gem);
    void getspeedCat(int gem);
    void getspeedspond(int gem);
    void disablePre();

    // The offer button of `s`, or null.
    powerbtn* offer(selectBtn s) const;

  private:
    // Pays `gem` for one boost added by `add`, reporting the outcome in the message panel.
    void purchase(int gem, void (village::colletion::*add)(int));
    void showCounts();
};

}  // namespace village
