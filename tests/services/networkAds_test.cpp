/*
 * Shows a native advert and a banner from a local ad network in a panel that the menu scene
 * builds. The fixture sets the static network and the deployment ids before a test loads the
 * scene. The advert is prepared on a worker thread and appears on the panel only as frames run, so
 * the tests alternate frames with short sleeps and then read the panel's fields.
 */
#include "services/networkAds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/link_opener.h"
#include "platform/services/local_native_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "services/outside_services.h"

namespace village {
namespace {

class NetworkAdsTest : public ::testing::Test {
  protected:
    NetworkAdsTest() {
        networkAds::setNetwork(&network);
        outside().deployment.nativeAppId = "app";
        outside().deployment.nativeUnitId = "unit";
        outside().deployment.nativeBannerId = "banner";
        engine.loader().add(1, "menu", [](Scene& s) {
            GameObject& panel = s.createObject("native panel");
            auto& ads = s.createObject("native ads").addComponent<networkAds>();
            ads.adNativePanel = panel;
            ads.adIcon = s.createObject("icon", &panel).addComponent<RawImage>();
            ads.adChoices = s.createObject("choices", &panel).addComponent<RawImage>();
            ads.adHeadline = s.createObject("headline", &panel).addComponent<Text>();
            ads.adCallToAction = s.createObject("action", &panel).addComponent<Text>();
            ads.adAdvertiser = s.createObject("advertiser", &panel).addComponent<Text>();
        });
    }
    // Clears the static pointer before the members are destroyed, so it does not outlive the
    // network object it points to.
    ~NetworkAdsTest() override {
        networkAds::setNetwork(nullptr);
        outside() = OutsideServices();
    }
    networkAds& ads() { return *engine.scene().findFirst<networkAds>(); }
    // Runs at most 400 frames, with sleeps adding up to at least 0.8 s for the worker. It returns
    // in either case, so the caller must assert that the panel is showing.
    void runUntilShown() {
        for (int i = 0; i < 400 && !ads().adNativePanel->activeSelf(); ++i) {
            engine.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The order matters: network is given the addresses of engine and links, so it is declared
    // after them and destroyed before them.
    Engine engine;
    RecordingLinks links;
    LocalNativeAds network{&engine, &links, "https://example.org/modes"};
};

TEST_F(NetworkAdsTest, AnAdvertFromTheWorkerFillsThePanelOnTheMainLoopAndTakesTaps) {
    engine.loader().load(1);
    engine.runFrames(1);
    runUntilShown();
    ASSERT_TRUE(ads().adNativePanel->activeSelf());
    EXPECT_EQ(ads().adHeadline->text, "Duel the computer village");
    EXPECT_EQ(ads().adCallToAction->text, "PLAY DUEL");
    EXPECT_NE(ads().adIcon->texture, 0);
    EXPECT_NE(ads().adChoices->texture, 0);
    Button* tap = findButton(engine.scene(), "openAdvert");
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->press());
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://example.org/modes"}));

    // Both the request and the removal are checked after one more frame, not straight after the
    // call.
    ads().RequestBannerAd();
    engine.runFrames(1);
    EXPECT_NE(engine.scene().findObject("banner"), nullptr);
    ads().DestroyBannerAd();
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().findObject("banner"), nullptr);
}

TEST_F(NetworkAdsTest, WithoutAUnitIdNothingLoadsAndThePanelStaysHidden) {
    outside().deployment.nativeUnitId.clear();
    engine.loader().load(1);
    engine.runFrames(20);
    EXPECT_FALSE(ads().adNativePanel->activeSelf());
}

}  // namespace
}  // namespace village
