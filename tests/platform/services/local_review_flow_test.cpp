/*
 * Walks a review request through its two steps: asking yields an info number, and launching with
 * that number shows a dialog whose outcome lands in the returned launch object. Frames are run by
 * hand between the steps, so the test can see the launch pending first and done afterwards.
 */
#include "platform/services/local_review_flow.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"

namespace village {
namespace {

TEST(LocalReviewFlow, EitherAnswerCompletesAndADialogTakenAwayIsAnError) {
    Engine engine;
    engine.newScene(1);
    LocalReviewFlow flow(&engine);
    const struct {
        const char* press;  // null: the scene changes under the dialog
        int error;
    } cases[] = {{"SUBMIT", 0}, {"NOT NOW", 0}, {nullptr, 2}};
    // One flow serves all three cases, so each must leave no dialog behind for the next.
    for (const auto& c : cases) {
        auto request = flow.requestReviewFlow();
        ASSERT_TRUE(request->done);
        ASSERT_EQ(request->error, 0);
        auto launch = flow.launchReviewFlow(request->info);
        engine.runFrames(1);
        EXPECT_FALSE(launch->done);
        if (c.press) {
            ASSERT_TRUE(findButton(engine.scene(), "4")->press());
            ASSERT_TRUE(findButton(engine.scene(), c.press)->press());
        } else {
            engine.newScene(2);
        }
        engine.runFrames(1);
        EXPECT_TRUE(launch->done);
        EXPECT_EQ(launch->error, c.error) << (c.press ? c.press : "scene change");
        EXPECT_EQ(engine.scene().findObject("review dialog"), nullptr);
    }
    EXPECT_NE(flow.launchReviewFlow(99)->error, 0);  // an info it never gave
    // Without an engine there is no dialog to show, so the launch completes at once with the error
    // set in headlessError.
    LocalReviewFlow headless(nullptr);
    headless.headlessError = 5;
    EXPECT_EQ(headless.launchReviewFlow(headless.requestReviewFlow()->info)->error, 5);
}

}  // namespace
}  // namespace village
