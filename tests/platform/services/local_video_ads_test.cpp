#include "platform/services/local_video_ads.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"

namespace village {
namespace {

struct Heard final : VideoAdListener {
    void onAdReady(const std::string&) override {}
    void onAdError(const std::string& m) override { errors.push_back(m); }
    void onAdStarted(const std::string& p) override { started.push_back(p); }
    void onAdFinished(const std::string& p, ShowResult r) override { finished.push_back({p, r}); }
    std::vector<std::string> errors, started;
    std::vector<std::pair<std::string, ShowResult>> finished;
};

class LocalVideoAdsTest : public ::testing::Test {
  protected:
    LocalVideoAdsTest() {
        engine.newScene(1);
        ads.addListener(&heard);
        ads.initialize("game", true);
    }
    // Looked up afresh on each call, since the advert is gone from the scene once it ends; null
    // then means none is showing.
    GameObject* advert() { return engine.scene().findObject("house advert"); }

    // Must stay declared before ads, which is built with its address.
    Engine engine;
    LocalVideoAds ads{&engine};
    Heard heard;
};

TEST_F(LocalVideoAdsTest, AnAdvertCountsDownOffersSkipLaterAndFinishes) {
    ASSERT_TRUE(ads.isReady("rewardedVideo"));
    ads.show("rewardedVideo");
    EXPECT_FALSE(ads.isReady("getGems"));  // one at a time
    ASSERT_NE(advert(), nullptr);
    engine.runFrames(1);
    EXPECT_EQ(findButton(engine.scene(), "SKIP"), nullptr);  // not yet
    // 2.1 seconds in, the skip button is there but the advert is still running. The further 3.0
    // seconds bring the total to 5.1, by which time it has finished by itself.
    engine.runRealSeconds(2.1f);
    EXPECT_NE(findButton(engine.scene(), "SKIP"), nullptr);
    EXPECT_TRUE(heard.finished.empty());
    engine.runRealSeconds(3.0f);
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0],
              std::make_pair(std::string("rewardedVideo"), ShowResult::Finished));
    // The result is reported before the object is looked for; one more frame is run so that its
    // removal can take effect.
    engine.runFrames(1);
    EXPECT_EQ(advert(), nullptr);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
}

TEST_F(LocalVideoAdsTest, SkipReportsSkippedAndASceneChangeReportsFailed) {
    ads.show("upgrade");
    engine.runRealSeconds(2.5f);
    Button* skip = findButton(engine.scene(), "SKIP");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->press());
    engine.runFrames(1);
    // A second show works here only because the skipped advert has ended; while one is up, no
    // other is ready.
    ads.show("spin");
    engine.runFrames(3);
    // The listener must still hear an end when the scene is replaced, or a caller waiting for the
    // result would wait forever. It is told Failed, not Skipped.
    engine.newScene(2);  // the advert goes with its scene
    engine.runFrames(1);
    ASSERT_EQ(heard.finished.size(), 2u);
    EXPECT_EQ(heard.finished[0].second, ShowResult::Skipped);
    EXPECT_EQ(heard.finished[1], std::make_pair(std::string("spin"), ShowResult::Failed));
    EXPECT_EQ(heard.started, (std::vector<std::string>{"upgrade", "spin"}));
}

TEST(LocalVideoAds, HeadlessAdvertsEndAtOnceAndNoGameIdMeansNoneReady) {
    Heard heard;
    LocalVideoAds ads(nullptr);
    ads.addListener(&heard);
    // An empty game id leaves no placement ready, so the show below produces an error and no
    // finish. Initializing again with an id makes the same object usable.
    ads.initialize("", true);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    ads.show("rewardedVideo");
    EXPECT_EQ(heard.errors.size(), 1u);
    ads.initialize("game", false);
    // Sets the result that a show without an engine reports, so code that depends on adverts can
    // be tested for each outcome.
    ads.headlessResult = ShowResult::Skipped;
    ads.show("getGems");
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0].second, ShowResult::Skipped);
    EXPECT_TRUE(ads.isReady("getGems"));
}

}  // namespace
}  // namespace village
