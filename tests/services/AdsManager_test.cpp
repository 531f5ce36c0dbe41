/*
 * Loads scenes that each bring an advert manager and a ledger, shows adverts by placement name
 * through a recording service, and checks what lands in the ledger and the settings. The service,
 * the deployment and the current manager are static state, so the fixture sets the service before
 * a scene loads and clears it afterwards. A result travels from the service to the surviving
 * manager and on to the ledger of the scene loaded last.
 */
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/colletion.h"
#include "core/keys.h"
#include "core/mainMenu.h"
#include "platform/base/device_clock.h"
#include "platform/scene/engine.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/recording_video_ads.h"
#include "platform/settings/settings.h"
#include "platform/ui/text.h"

namespace village {
namespace {

// Scenes 0 and 1 each bring an advert manager and a ledger, as the game's scenes do.
class AdsManagerTest : public ::testing::Test {
  protected:
    AdsManagerTest() {
        AdsManager::setService(&service);
        for (int index : {0, 1}) {
            engine.loader().add(index, "scene" + std::to_string(index), [](Scene& s) {
                s.createObject("ads").addComponent<AdsManager>();
                s.createObject("ledger").addComponent<colletion>();
            });
        }
    }
    // The statics outlive the fixture, so without this the next test would inherit a pointer to a
    // destroyed service and the previous game id. This body runs before the members are destroyed,
    // and engine then goes before service because it is declared after it.
    ~AdsManagerTest() override {
        AdsManager::setService(nullptr);
        AdsManager::setDeployment(DeploymentSettings());
    }
    // Returns the surviving manager, which after the first load is not the one the new scene
    // created.
    AdsManager& load(int index) {
        engine.loader().load(index);
        engine.runFrames(2);
        EXPECT_NE(AdsManager::instance, nullptr);
        return *AdsManager::instance;
    }
    // Looked up afresh on each call, because a load replaces the scene and its ledger.
    colletion& ledger() { return *engine.scene().findFirst<colletion>(); }

    RecordingVideoAds service;
    Engine engine;
};

TEST_F(AdsManagerTest, TheFirstManagerSurvivesLoadsAndRegistersOnce) {
    DeploymentSettings d;
    d.adsGameId = "game-7";
    d.adsTestMode = false;
    // Has to come before the first load, since the manager passes these values on when it
    // initializes the service.
    AdsManager::setDeployment(d);
    AdsManager& first = load(0);
    // Tells after the loads whether the first manager still exists, which a plain reference could
    // not.
    Ref<AdsManager> kept(first);
    load(1);
    load(0);

    ASSERT_TRUE(kept);
    EXPECT_EQ(AdsManager::instance, kept.get());
    EXPECT_EQ(engine.scene().findAll<AdsManager>(true).size(), 1u);
    EXPECT_EQ(service.listenerCount(), 1u);
    ASSERT_FALSE(service.calls().empty());
    EXPECT_EQ(service.calls()[0], (VideoAdCall{VideoAdCall::Kind::Initialize, "game-7", false}));
    // Three loads created three managers, yet the two later ones neither initialize the service
    // again nor stay registered as listeners.
    EXPECT_EQ(service.calls().size(), 1u);
    // The ledger of the current scene registered itself with the surviving manager.
    EXPECT_EQ(first.colletion.get(), &ledger());
}

TEST_F(AdsManagerTest, RewardsGoToTheCurrentScenesLedgerWhateverTheResult) {
    // The exact update value expected below depends on this fixed time.
    engine.setClock(std::make_unique<FixedClock>(LocalTime{40, 13, 5, 9}));
    service.finishResult = ShowResult::Skipped;
    AdsManager& ads = load(0);
    ads.showAd("rewardedVideo");
    EXPECT_FLOAT_EQ(ledger().coin, 500);

    load(1);
    ads.showAd("getGems");
    ads.showAd("upgrade");
    ads.showAd("spin");
    ads.showAd("spin");
    ads.showAd("somethingElse");
    EXPECT_EQ(ledger().gems, 10);
    EXPECT_EQ(ledger().upgrade, 1);
    Settings& s = engine.settings();
    // The 500 coins were earned in scene 0 and are still in the settings after the move to scene
    // 1.
    EXPECT_EQ(keys::get(s, keys::coin), 500);
    EXPECT_EQ(keys::get(s, keys::update), 3503109);
    EXPECT_EQ(keys::get(s, keys::spin), 2);
    // One advert before the second load and five after it: the unknown placement is shown too, but
    // changes none of the totals.
    EXPECT_EQ(service.shown().size(), 6u);
}

TEST_F(AdsManagerTest, APlacementWithNoAdvertReadyShowsAndPaysNothing) {
    AdsManager& ads = load(0);
    service.setReady("rewardedVideo", false);
    ads.showAd("rewardedVideo");
    EXPECT_TRUE(service.shown().empty());
    EXPECT_FLOAT_EQ(ledger().coin, 0);

    // Pays when the service finishes it, not when it is asked for.
    service.setReady("rewardedVideo", true);
    // Holds the result back until finishShowing, so the moment between asking and paying can be
    // checked.
    service.finishAtOnce = false;
    // Reaches showAd by its name with a string argument, the other way in besides the direct call.
    ASSERT_TRUE(ads.call("showAd", "rewardedVideo"));
    EXPECT_FLOAT_EQ(ledger().coin, 0);
    service.finishShowing(ShowResult::Finished);
    EXPECT_FLOAT_EQ(ledger().coin, 500);
}

TEST_F(AdsManagerTest, AFailedAdvertPaysNothingForAnyPlacement) {
    engine.setClock(std::make_unique<FixedClock>(LocalTime{40, 13, 5, 9}));
    service.finishResult = ShowResult::Failed;
    AdsManager& ads = load(0);
    for (const char* p : {"rewardedVideo", "getGems", "upgrade", "spin", "doublecoin", "double"})
        ads.showAd(p);
    // All six were really shown, so the zeros below come from the failed result and not from
    // adverts that were not ready.
    EXPECT_EQ(service.shown().size(), 6u);
    EXPECT_FLOAT_EQ(ledger().coin, 0);
    EXPECT_EQ(ledger().gems, 0);
    EXPECT_EQ(ledger().upgrade, 0);
    // Asks whether the key exists, because reading it could not tell a saved 0 from one never
    // written.
    EXPECT_FALSE(engine.settings().has("update"));
    EXPECT_FALSE(engine.settings().has("spin"));
}

TEST_F(AdsManagerTest, DoublingAWinCreditsItAgainAndShowsTheDoubledTotals) {
    // The fixture's two scenes have no menu, and doubling needs one for the amount won and the
    // texts.
    engine.loader().add(2, "level", [](Scene& s) {
        s.createObject("ads").addComponent<AdsManager>();
        s.createObject("ledger").addComponent<colletion>();
        auto& menu = s.createObject("menu").addComponent<mainMenu>();
        menu.coinTxt = &s.createObject("coins").addComponent<Text>();
        menu.gemTxt = &s.createObject("gems").addComponent<Text>();
        s.createObject("x2");  // the win screen's double-coins button
    });
    keys::set(engine.settings(), keys::level, 4);
    AdsManager& ads = load(2);
    auto* menu = engine.scene().findFirst<mainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ads.mainMenu.get(), menu);  // the menu registered itself
    GameObject* x2 = engine.scene().findObject("x2");
    // Linked by hand, so that the advert has a button to hide.
    ads.x2coin = x2;

    menu->winGame();  // level 5 from here: 375 coins
    const float coinsWon = ledger().coin;
    const int gemsWon = ledger().gems;
    ASSERT_FLOAT_EQ(menu->addcoin, 375);
    ads.showAd("doublecoin");

    // Doubling adds the win once more. It equals twice the total only because the ledger was empty
    // before the win: 375 + 375 = 750.
    EXPECT_FLOAT_EQ(ledger().coin, 2 * coinsWon);
    EXPECT_EQ(ledger().gems, 2 * gemsWon);
    EXPECT_EQ(menu->coinTxt->text, "750");
    EXPECT_EQ(menu->gemTxt->text, std::to_string(2 * gemsWon));
    EXPECT_FALSE(x2->activeSelf());
}

TEST_F(AdsManagerTest, DestroyingTheManagerLeavesTheService) {
    AdsManager& ads = load(0);
    engine.scene().destroy(ads.gameObject());
    // The checks wait a frame, so the removal may finish within it instead of inside destroy.
    engine.runFrames(1);
    EXPECT_EQ(AdsManager::instance, nullptr);
    EXPECT_EQ(service.listenerCount(), 0u);
}

}  // namespace
}  // namespace village
