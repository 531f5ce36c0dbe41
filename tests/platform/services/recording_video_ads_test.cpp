/*
 * Checks the advert double used by tests, which records what was shown and tells its listeners in
 * order. By default a show starts and finishes within one call; with finishAtOnce off it stays
 * open until finishShowing ends it. The listener here writes each callback as a line of text, so
 * the order of events can be compared as a list.
 */
#include "platform/services/recording_video_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace village {
namespace {

struct Listener : VideoAdListener {
    std::vector<std::string> heard;
    // When set, the listener removes itself from inside onAdStarted, while the sender is still
    // going through its listeners.
    RecordingVideoAds* leaveOnStart = nullptr;
    void onAdReady(const std::string& p) override { heard.push_back("ready " + p); }
    void onAdError(const std::string& m) override { heard.push_back("error " + m); }
    void onAdStarted(const std::string& p) override {
        heard.push_back("started " + p);
        if (leaveOnStart) leaveOnStart->removeListener(this);
    }
    void onAdFinished(const std::string& p, ShowResult r) override {
        // Only Skipped is marked in the text; any other result reads as a plain finish.
        heard.push_back("finished " + p + (r == ShowResult::Skipped ? " skipped" : ""));
    }
};

TEST(RecordingVideoAds, ShowsFinishAtOnceOrWhenTheTestSays) {
    RecordingVideoAds ads;
    Listener l;
    ads.addListener(&l);
    ads.addListener(&l);  // once only
    ads.show("a");
    EXPECT_EQ(l.heard, (std::vector<std::string>{"started a", "finished a"}));

    l.heard.clear();
    ads.finishAtOnce = false;
    ads.show("b");
    EXPECT_TRUE(ads.showing());
    EXPECT_FALSE(ads.isReady("c"));  // one advert at a time
    // Asking for c while b is open gives an error and leaves b running. It is also not recorded,
    // so shown() lists only a and b.
    ads.show("c");
    EXPECT_TRUE(ads.finishShowing(ShowResult::Skipped));
    // The advert was closed by the call before, so there is nothing left to finish and no second
    // finish is sent.
    EXPECT_FALSE(ads.finishShowing(ShowResult::Finished));
    EXPECT_EQ(l.heard, (std::vector<std::string>{"started b", "error no advert ready for c",
                                                 "finished b skipped"}));
    EXPECT_EQ(ads.shown(), (std::vector<std::string>{"a", "b"}));
}

TEST(RecordingVideoAds, APlacementNotReadyErrorsAndAListenerMayLeaveWhileTold) {
    RecordingVideoAds ads;
    Listener first, second;
    first.leaveOnStart = &ads;
    ads.addListener(&first);
    ads.addListener(&second);
    ads.setReady("gems", false);
    EXPECT_FALSE(ads.isReady("gems"));
    ads.show("gems");
    ads.setReady("gems", true);
    ads.show("gems");
    EXPECT_EQ(first.heard,
              (std::vector<std::string>{"error no advert ready for gems", "started gems"}));
    // The second listener comes after the one that leaves, so hearing "started gems" shows that
    // the removal did not make the sender skip it. The first hears no finish, as it was gone by
    // then.
    EXPECT_EQ(second.heard, (std::vector<std::string>{"error no advert ready for gems",
                                                      "started gems", "finished gems"}));
    EXPECT_EQ(ads.listenerCount(), 1u);
}

}  // namespace
}  // namespace village
