#include "online/powerManageMul.h"

#include <string>

#include "control/btnFilled.h"
#include "control/special.h"
#include "core/colletion.h"
#include "online/spondMul.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"

namespace village {
namespace {

void startFill(const Ref<btnFilled>& fill) {
    if (btnFilled* b = fill.get()) {
        if (Image* i = b->image.get()) i->fillAmount = 1;
        b->set = true;
    }
}

}  // namespace

void powerManageMul::start() {
    colletion = findFirst<village::colletion>();
}

void powerManageMul::boostKind(const Ref<spondMul>& sp, Count count, Spend spend,
                               const Ref<btnFilled>& fill) {
    spondMul* s = sp.get();
    village::colletion* ledger = colletion.get();
    // Reads this phone's copy of the boost flag, which the sender's own call sets at once.
    if (!s || s->speed || !ledger || (ledger->*count)() <= 0) return;
    s->speedUp();
    (ledger->*spend)(1);
    startFill(fill);
}

void powerManageMul::speedFarmer() {
    boostKind(Farmersp, &colletion::getFarmerspeed, &colletion::removeFarmerspeed, farmer);
}
void powerManageMul::speedTree() {
    boostKind(Treeesp, &colletion::getTreespeed, &colletion::removetreespeed, tree);
}
void powerManageMul::speedMiner() {
    boostKind(Minesp, &colletion::getMinerspeed, &colletion::removeminerspeed, miner);
}
void powerManageMul::speedSword() {
    boostKind(Swordsp, &colletion::getSwordspeed, &colletion::removeswordspeed, sword);
}
void powerManageMul::speedArcher() {
    boostKind(Archersp, &colletion::getArcherspeed, &colletion::removearcherspeed, archer);
}
void powerManageMul::speedSpear() {
    boostKind(Spearsp, &colletion::getSpearspeed, &colletion::removespearspeed, spear);
}
void powerManageMul::speedCat() {
    boostKind(Catsp, &colletion::getCatspeed, &colletion::removecatspeed, cat);
}

void powerManageMul::spondSpeed() {
    village::special* shop = special.get();
    village::colletion* ledger = colletion.get();
    if (!shop || shop->setspeed || shop->speed || !ledger || ledger->getspondSpeed() <= 0) return;
    shop->speed = true;
    ledger->removeSpondspeed(1);
    startFill(spond);
}

void powerManageMul::update() {
    village::colletion* ledger = colletion.get();
    if (!ledger) return;
    const auto label = [](const Ref<Text>& t, float count) {
        if (Text* x = t.get()) x->text = std::to_string(static_cast<long long>(count));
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

void powerManageMul::operations(Operations& ops) {
    ops("speedFarmer", [this] { speedFarmer(); });
    ops("speedTree", [this] { speedTree(); });
    ops("speedMiner", [this] { speedMiner(); });
    ops("speedSword", [this] { speedSword(); });
    ops("speedArcher", [this] { speedArcher(); });
    ops("speedSpear", [this] { speedSpear(); });
    ops("speedCat", [this] { speedCat(); });
    ops("spondSpeed", [this] { spondSpeed(); });
}

void powerManageMul::visit(Fields& f) {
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

}  // namespace village
