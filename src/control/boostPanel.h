#pragma once
// The row of eight boost buttons, over the seven spawners of the player's village (`spond` in a
// level, `spondMul` in the online match): each kind's button spends one stored boost of its kind
// when that boost is not already running, asks the kind's spawner to speed up, and sets its
// button's fill running; the spawn boost does the same through the coin shop. The eight labels
// show the counts owned, every frame. How a spawner speeds up is its own affair.

#include <string>

#include "combat/spawnerKinds.h"
#include "control/btnFilled.h"
#include "control/special.h"
#include "core/colletion.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/operations.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

template <class Spawner>
class boostPanel : public Behaviour, public spawnerKinds<Spawner> {
  public:
    Ref<village::colletion> colletion;  // found at start
    Ref<Text> farmerTxt, treeTxt, minertxt, swordTxt, archerTxt, spearTxt, carTxt, spondTxt;
    Ref<btnFilled> farmer, tree, miner, sword, archer, spear, cat, spond;
    Ref<village::special> special;

    void start() override { colletion = findFirst<village::colletion>(); }
    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void speedFarmer() {
        boostKind(this->Farmersp, &village::colletion::getFarmerspeed,
                  &village::colletion::removeFarmerspeed, farmer);
    }
    void speedTree() {
        boostKind(this->Treeesp, &village::colletion::getTreespeed,
                  &village::colletion::removetreespeed, tree);
    }
    void speedMiner() {
        boostKind(this->Minesp, &village::colletion::getMinerspeed,
                  &village::colletion::removeminerspeed, miner);
    }
    void speedSword() {
        boostKind(this->Swordsp, &village::colletion::getSwordspeed,
                  &village::colletion::removeswordspeed, sword);
    }
    void speedArcher() {
        boostKind(this->Archersp, &village::colletion::getArcherspeed,
                  &village::colletion::removearcherspeed, archer);
    }
    void speedSpear() {
        boostKind(this->Spearsp, &village::colletion::getSpearspeed,
                  &village::colletion::removespearspeed, spear);
    }
    void speedCat() {
        boostKind(this->Catsp, &village::colletion::getCatspeed,
                  &village::colletion::removecatspeed, cat);
    }
    void spondSpeed();

  private:
    using Count = float (village::colletion::*)() const;
    using Spend = void (village::colletion::*)(int);
    void boostKind(const Ref<Spawner>& sp, Count count, Spend spend, const Ref<btnFilled>& fill);
    static void startFill(const Ref<btnFilled>& fill);
};

template <class Spawner>
void boostPanel<Spawner>::startFill(const Ref<btnFilled>& fill) {
    if (btnFilled* b = fill.get()) {
        if (Image* i = b->image.get()) i->fillAmount = 1;
        b->set = true;
    }
}

template <class Spawner>
void boostPanel<Spawner>::boostKind(const Ref<Spawner>& sp, Count count, Spend spend,
                                    const Ref<btnFilled>& fill) {
    Spawner* s = sp.get();
    village::colletion* ledger = colletion.get();
    if (!s || s->speed || !ledger || (ledger->*count)() <= 0) return;
    s->speedUp();
    (ledger->*spend)(1);
    startFill(fill);
}

template <class Spawner>
void boostPanel<Spawner>::spondSpeed() {
    village::special* shop = special.get();
    village::colletion* ledger = colletion.get();
    // While the shop's speed-up bought for good is in force the cooldowns are already halved, and a
    // timed run would only end it: the stored boost is kept.
    if (!shop || shop->setspeed || shop->speed || !ledger || ledger->getspondSpeed() <= 0) return;
    shop->speed = true;
    ledger->removeSpondspeed(1);
    startFill(spond);
}

template <class Spawner>
void boostPanel<Spawner>::update() {
    village::colletion* ledger = colletion.get();
    if (!ledger) return;
    const auto label = [](const Ref<Text>& t, float count) {
        if (Text* x = t.get()) x->text = std::to_string(wholePart(count));
    };
    label(farmerTxt, ledger->getFarmerspeed());
    label(treeTxt, ledger->getTreespeed());
    label(minertxt, ledger->getMinerspeed());
    label(swordTxt, ledger->getSwordspeed());
    label(archerTxt, ledger->getArcherspeed());
    label(spearTxt, ledger->getSpearspeed());
    label(carTxt, ledger->getCatspeed());
    label(spondTxt, ledger->getspondSpeed());
}

template <class Spawner>
void boostPanel<Spawner>::operations(Operations& ops) {
    ops("speedFarmer", [this] { speedFarmer(); });
    ops("speedTree", [this] { speedTree(); });
    ops("speedMiner", [this] { speedMiner(); });
    ops("speedSword", [this] { speedSword(); });
    ops("speedArcher", [this] { speedArcher(); });
    ops("speedSpear", [this] { speedSpear(); });
    ops("speedCat", [this] { speedCat(); });
    ops("spondSpeed", [this] { spondSpeed(); });
}

template <class Spawner>
void boostPanel<Spawner>::visit(Fields& f) {
    this->visitKinds(f);
    f("colletion", colletion);
    f("farmerTxt", farmerTxt);
    f("treeTxt", treeTxt);
    f("minertxt", minertxt);
    f("swordTxt", swordTxt);
    f("archerTxt", archerTxt);
    f("spearTxt", spearTxt);
    f("carTxt", carTxt);
    f("spondTxt", spondTxt);
    f("farmer", farmer);
    f("tree", tree);
    f("miner", miner);
    f("sword", sword);
    f("archer", archer);
    f("spear", spear);
    f("cat", cat);
    f("spond", spond);
    f("special", special);
}

}  // namespace village
