/*
 * Keeps the last prize offered and pays it a second time when doubleRe runs. offer stores the
 * amounts and raises the button, showAd requests the advert, and doubleRe pays, updates the labels
 * and hides the button.
 */
#include "progression/doubleReward.h"

#include "core/colletion.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "services/AdsManager.h"

namespace village {

void doubleReward::start() {
    colletion = findFirst<village::colletion>();
    enrol();
}

void doubleReward::visit(Fields& f) {
    f("adsManager", adsManager);
    f("gemTxt", gemTxt);
    f("coinTxt", coinTxt);
    f("gems", gems);
    f("coins", coins);
    f("colletion", colletion);
    f("btn", btn);
}

void doubleReward::operations(Operations& ops) {
    ops("doubleRe", [this] { doubleRe(); });
    ops("showAd", [this] { showAd(); });
}

// The advert manager holds a single doubleReward reference, so the panel that enrolled last is the
// one it knows. offer and showAd enrol again to take that place back from another panel.
void doubleReward::enrol() {
    if (!adsManager) adsManager = AdsManager::instance;
    if (village::AdsManager* ads = adsManager.get()) ads->doubleReward = this;
}

void doubleReward::offer(int prizeGems, int prizeCoins) {
    gems = prizeGems;
    coins = prizeCoins;
    if (GameObject* b = btn.get()) b->setActive(true);
    enrol();
}

void doubleReward::doubleRe() {
    if (!colletion) colletion = findFirst<village::colletion>();
    if (village::colletion* ledger = colletion.get()) {
        ledger->addCoin(static_cast<float>(coins));
        ledger->addGems(gems);
    }
    // The labels show both payments together: a prize of 300 coins adds 300 more here and reads
    // "+600".
    if (Text* t = coinTxt.get()) t->text = "+" + std::to_string(2 * coins);
    if (Text* t = gemTxt.get()) t->text = "+" + std::to_string(2 * gems);
    if (GameObject* b = btn.get()) b->setActive(false);
}

void doubleReward::showAd() {
    enrol();
    if (village::AdsManager* ads = adsManager.get()) ads->showAd("double");
}

}  // namespace village
