// The speed shop: selection and highlight, prices, purchases and the owned counts.
#include "progression/powerPanel.h"

#include "platform/animation/animator.h"
#include "progression/menu_fixture.h"
#include "progression/powerbtn.h"

namespace village {
namespace {

class PowerPanelTest : public MenuTest {
  protected:
    // All references and prices are wired before run(), because the first frame starts the
    // components and they read them then. Anything a test wants loaded from the settings must be
    // stored before calling it.
    void build(powerPanel::selectBtn initial = powerPanel::selectBtn::farmerbtn) {
        newMenu();
        shop = &object("shop").addComponent<powerPanel>();
        shop->detailTxt = &label("detail");
        shop->gemText = &label("price");
        shop->iapPanel = message;
        shop->btn = initial;
        // The order must follow the values of selectBtn, because the loop casts the position i to
        // that enum. A swapped pair would put an offer in another offer's slot.
        Ref<powerbtn>* slots[] = {&shop->farmer, &shop->tree,  &shop->miner, &shop->sword,
                                  &shop->archer, &shop->spear, &shop->cat,   &shop->spondspeed};
        for (int i = 0; i < powerPanel::kOffers; ++i) {
            GameObject& o = object("offer");
            o.addComponent<Animator>();
            auto& b = o.addComponent<powerbtn>();
            b.btn = static_cast<powerPanel::selectBtn>(i);
            // Prices run from 10 to 17, a different one for each offer, so a price also tells
            // which offer was used: 15 is the spear at position 5.
            b.gem = 10 + i;
            b.detail = "detail " + std::to_string(i);
            b.gemTxt = &label("gem");
            b.amount = &label("amount");
            b.powerPanel = shop;
            *slots[i] = &b;
        }
        run();
    }
    powerbtn& offer(powerPanel::selectBtn s) { return *shop->offer(s); }

    powerPanel* shop = nullptr;
};

TEST_F(PowerPanelTest, OffersShowTheirPricesAndTheOwnedCounts) {
    settings().setInt("catspeed", 3);
    build();
    EXPECT_EQ(offer(powerPanel::selectBtn::spearbtn).gemTxt->text, "15");
    // Nothing is stored for the farmer or the sword, yet the farmer's count starts at 1 and the
    // sword's at 0.
    EXPECT_EQ(offer(powerPanel::selectBtn::farmerbtn).amount->text, "1");
    EXPECT_EQ(offer(powerPanel::selectBtn::swordbtn).amount->text, "0");
    EXPECT_EQ(offer(powerPanel::selectBtn::catbtn).amount->text, "3");
}

TEST_F(PowerPanelTest, SelectingMovesTheHighlightAndShowsDetailAndPrice) {
    build();
    offer(powerPanel::selectBtn::catbtn).select();
    offer(powerPanel::selectBtn::spearbtn).select();
    EXPECT_TRUE(offer(powerPanel::selectBtn::spearbtn).selected());
    EXPECT_FALSE(offer(powerPanel::selectBtn::catbtn).selected());
    EXPECT_EQ(shop->btn, powerPanel::selectBtn::spearbtn);
    EXPECT_EQ(shop->detailTxt->text, "detail 5");
    EXPECT_EQ(shop->gemText->text, "15");
    // Offers are numbered 0 to 7, so 8 is the first value outside, and the earlier selection has
    // to survive it.
    shop->btnSelect(static_cast<powerPanel::selectBtn>(8));  // past the table: nothing
    EXPECT_EQ(shop->btn, powerPanel::selectBtn::spearbtn);
    EXPECT_TRUE(offer(powerPanel::selectBtn::spearbtn).selected());
}

TEST_F(PowerPanelTest, BuyingWithExactlyThePriceAndWithOneGemLess) {
    settings().setInt("gems", 17);  // the spawn-speed offer's price
    build();
    shop->btnSelect(powerPanel::selectBtn::spondspeed);
    shop->buy();
    EXPECT_EQ(ledger->getGems(), 0);
    EXPECT_EQ(settings().getInt("spondspeed", -1), 1);
    EXPECT_EQ(messageShown(), "Purchase Complete");
    EXPECT_TRUE(played("getgem"));
    // The owned count on the label is looked at only after another frame, while the wallet and the
    // settings are checked straight after buy().
    frame();
    EXPECT_EQ(offer(powerPanel::selectBtn::spondspeed).amount->text, "1");

    // The wallet was emptied by the first purchase, so it now holds 16 against a price of 17.
    ledger->addGems(16);
    // Puts away the first message, so the text read below comes from the refused purchase.
    message->ok();
    shop->buy();
    EXPECT_EQ(ledger->getGems(), 16);
    EXPECT_EQ(settings().getInt("spondspeed", -1), 1);
    EXPECT_EQ(messageShown(), "Purchase Failed");
}

// No btnSelect() call comes first: buy() has to work from the btn value set while building. The
// archer is at position 4, so it costs 10 + 4 = 14.
TEST_F(PowerPanelTest, BuyBeforeAnySelectionBuysTheSceneSetOffer) {
    settings().setInt("gems", 100);
    build(powerPanel::selectBtn::archerbtn);
    shop->buy();
    EXPECT_EQ(settings().getInt("archerspeed", -1), 1);
    EXPECT_EQ(ledger->getGems(), 100 - 14);
}

}  // namespace
}  // namespace village
