/*
 * Sells stored speed boosts for gems and keeps the shop's labels current. An offer calls
 * btnSelect, which moves the highlight, records the choice in btn and fills in detail and price.
 * buy then looks that offer up and sends its price to the matching getspeed method; these share
 * purchase and differ only in the ledger method they give it. showCounts reads the ledger on each
 * update, so a purchase needs no refresh of its own.
 */
#include "progression/powerPanel.h"

#include <cmath>
#include <sstream>

#include "control/iapPanel.h"
#include "core/colletion.h"
#include "platform/scene/operations.h"
#include "progression/powerbtn.h"

namespace village {
namespace {

// A count as the ledger's getters give it, a float: whole counts without decimals.
std::string countText(float v) {
    // The size limit keeps the cast to long long in range and leaves larger values to the stream.
    // 3.0 becomes "3" and 2.5 stays "2.5".
    if (v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

void powerPanel::start() {
    colletion = findFirst<village::colletion>();
    showCounts();
}

void powerPanel::update() {
    showCounts();
}

void powerPanel::visit(Fields& f) {
    f("detailTxt", detailTxt);
    f("gemText", gemText);
    f("colletion", colletion);
    f("farmer", farmer);
    f("tree", tree);
    f("miner", miner);
    f("sword", sword);
    f("archer", archer);
    f("spear", spear);
    f("cat", cat);
    f("spondspeed", spondspeed);
    f("preBtn", preBtn);
    f("iapPanel", iapPanel);
    f("btn", btn);
}

void powerPanel::operations(Operations& ops) {
    ops("buy", [this] { buy(); });
    ops("disablePre", [this] { disablePre(); });
}

// A value outside the enum falls past the switch to null, the same result as an offer the scene
// left empty, so callers need only one test.
powerbtn* powerPanel::offer(selectBtn s) const {
    switch (s) {
        case selectBtn::farmerbtn:
            return farmer.get();
        case selectBtn::treebtn:
            return tree.get();
        case selectBtn::minerbtn:
            return miner.get();
        case selectBtn::swordbtn:
            return sword.get();
        case selectBtn::archerbtn:
            return archer.get();
        case selectBtn::spearbtn:
            return spear.get();
        case selectBtn::catbtn:
            return cat.get();
        case selectBtn::spondspeed:
            return spondspeed.get();
    }
    return nullptr;
}

void powerPanel::btnSelect(selectBtn select) {
    const int i = static_cast<int>(select);
    // Rejected before the old highlight is cleared, so a bad value leaves the current selection as
    // it was.
    if (i < 0 || i >= kOffers) return;
    // The old offer is cleared before the new one is set; in the other order, selecting the same
    // offer twice would leave it without its highlight.
    if (powerbtn* pre = preBtn.get()) pre->setSelect(false);
    powerbtn* b = offer(select);
    preBtn = b;
    if (b) b->setSelect(true);
    btn = select;
    // With no such offer in the scene nothing is highlighted, and buy finds null for this choice
    // and does nothing.
    if (!b) return;
    if (Text* t = detailTxt.get()) t->text = b->detail;
    if (Text* t = gemText.get()) t->text = std::to_string(b->gem);
}

void powerPanel::buy() {
    // btn defaults to farmerbtn, so buy can act before any offer has been tapped.
    powerbtn* b = offer(btn);
    if (!b) return;
    switch (btn) {
        case selectBtn::farmerbtn:
            return getspeedFarmer(b->gem);
        case selectBtn::treebtn:
            return getspeedTree(b->gem);
        case selectBtn::minerbtn:
            return getspeedMiner(b->gem);
        case selectBtn::swordbtn:
            return getspeedSword(b->gem);
        case selectBtn::archerbtn:
            return getspeedArcher(b->gem);
        case selectBtn::spearbtn:
            return getspeedSpear(b->gem);
        case selectBtn::catbtn:
            return getspeedCat(b->gem);
        case selectBtn::spondspeed:
            return getspeedspond(b->gem);
    }
}

// This and the seven methods below take the price from the caller and only choose which ledger
// count purchase raises.
void powerPanel::getspeedFarmer(int gem) {
    purchase(gem, &colletion::addFarmerSpeed);
}
void powerPanel::getspeedTree(int gem) {
    purchase(gem, &colletion::addTreespeed);
}
void powerPanel::getspeedMiner(int gem) {
    purchase(gem, &colletion::addMinerspeed);
}
void powerPanel::getspeedSword(int gem) {
    purchase(gem, &colletion::addSwordspeed);
}
void powerPanel::getspeedArcher(int gem) {
    purchase(gem, &colletion::addArcherspeed);
}
void powerPanel::getspeedSpear(int gem) {
    purchase(gem, &colletion::addSpearspeed);
}
void powerPanel::getspeedCat(int gem) {
    purchase(gem, &colletion::addCatspeed);
}
void powerPanel::getspeedspond(int gem) {
    purchase(gem, &colletion::addspondSpeed);
}

// Removes the highlight only: btn and preBtn keep their values, so buy still acts on the offer
// selected last.
void powerPanel::disablePre() {
    if (powerbtn* pre = preBtn.get()) pre->setSelect(false);
}

void powerPanel::purchase(int gem, void (village::colletion::*add)(int)) {
    village::colletion* ledger = colletion.get();
    village::iapPanel* message = iapPanel.get();
    // At a price of 30, 30 gems are enough and 29 fail with nothing changed. A missing ledger is
    // reported as a failure too.
    if (ledger && ledger->getGems() >= gem) {
        (ledger->*add)(1);
        ledger->removeGems(gem);
        if (message) message->show(village::iapPanel::kComplete);
    } else if (message) {
        message->show(village::iapPanel::kFailed);
    }
}

void powerPanel::showCounts() {
    const village::colletion* ledger = colletion.get();
    if (!ledger) return;
    // The order must match selectBtn, because the loop casts i to that enum. A new offer has to be
    // added to the enum, kOffers, offer, buy and this list together.
    const float counts[kOffers] = {ledger->getFarmerspeed(), ledger->getTreespeed(),
                                   ledger->getMinerspeed(),  ledger->getSwordspeed(),
                                   ledger->getArcherspeed(), ledger->getSpearspeed(),
                                   ledger->getCatspeed(),    ledger->getspondSpeed()};
    for (int i = 0; i < kOffers; ++i) {
        const powerbtn* b = offer(static_cast<selectBtn>(i));
        // An absent offer, or one without an amount label, is skipped.
        if (Text* t = b ? b->amount.get() : nullptr) t->text = countText(counts[i]);
    }
}

}  // namespace village
