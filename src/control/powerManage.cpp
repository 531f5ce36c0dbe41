#include "control/powerManage.h"

#include <string>

#include "combat/spond.h"
#include "control/btnFilled.h"
#include "control/special.h"
#include "core/colletion.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"

namespace village {

void powerManage::visit(Fields& f) {
    f("Farmersp", Farmersp);
    f("Treeesp", Treeesp);
    f("Minesp", Minesp);
    f("Swordsp", Swordsp);
    f("Archersp", Archersp);
    f("Spearsp", Spearsp);
    f("Catsp", Catsp);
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

void powerManage::operations(Operations& ops) {
    ops("speedFarmer", [this] { speedFarmer(); });
    ops("speedTree", [this] { speedTree(); });
    ops("speedMiner", [this] { speedMiner(); });
    ops("speedSword", [this] { speedSword(); });
    ops("speedArcher", [this] { speedArcher(); });
    ops("speedSpear", [this] { speedSpear(); });
    ops("speedCat", [this] { speedCat(); });
    ops("spondSpeed", [this] { spondSpeed(); });
}

void powerManage::start() {
    colletion = findFirst<village::colletion>();
}

void powerManage::boost(bool* flag, Count count, Spend spend, const Ref<btnFilled>& fill) {
    village::colletion* ledger = colletion.get();
    if (!flag || *flag || !ledger || (ledger->*count)() <= 0) return;
    *flag = true;
    (ledger->*spend)(1);
    if (btnFilled* b = fill.get()) {
        if (Image* i = b->image.get()) i->fillAmount = 1;
        b->set = true;
    }
}

void powerManage::boostKind(const Ref<village::spond>& sp, Count count, Spend spend,
                            const Ref<btnFilled>& fill) {
    village::spond* s = sp.get();
    boost(s ? &s->speed : nullptr, count, spend, fill);
}

void powerManage::speedFarmer() {
    boostKind(Farmersp, &village::colletion::getFarmerspeed, &village::colletion::removeFarmerspeed,
              farmer);
}
void powerManage::speedTree() {
    boostKind(Treeesp, &village::colletion::getTreespeed, &village::colletion::removetreespeed,
              tree);
}
void powerManage::speedMiner() {
    boostKind(Minesp, &village::colletion::getMinerspeed, &village::colletion::removeminerspeed,
              miner);
}
void powerManage::speedSword() {
    boostKind(Swordsp, &village::colletion::getSwordspeed, &village::colletion::removeswordspeed,
              sword);
}
void powerManage::speedArcher() {
    boostKind(Archersp, &village::colletion::getArcherspeed, &village::colletion::removearcherspeed,
              archer);
}
void powerManage::speedSpear() {
    boostKind(Spearsp, &village::colletion::getSpearspeed, &village::colletion::removespearspeed,
              spear);
}
void powerManage::speedCat() {
    boostKind(Catsp, &village::colletion::getCatspeed, &village::colletion::removecatspeed, cat);
}

void powerManage::spondSpeed() {
    village::special* shop = special.get();
    // While the shop's speed-up bought for good is in force the cooldowns are already halved, and a
    // timed run would only end it: the stored boost is kept.
    if (shop && shop->setspeed) return;
    boost(shop ? &shop->speed : nullptr, &village::colletion::getspondSpeed,
          &village::colletion::removeSpondspeed, spond);
}

void powerManage::update() {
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

}  // namespace village
