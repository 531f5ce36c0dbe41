/*
 * Requests a review three times through a flow that completes at launch, and checks the gem total
 * after each request and the stored setting at the end.
 */
#include "services/review.h"

#include <gtest/gtest.h>

#include "core/colletion.h"
#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/services/local_review_flow.h"
#include "platform/settings/settings.h"
#include "services/outside_services.h"

namespace village {
namespace {

TEST(Review, TheFirstCompletedFlowPaysTwentyGemsOnceAndAnErrorPaysNothing) {
    Engine engine;
    LocalReviewFlow flow(nullptr);  // completes as soon as it is launched
    outside().review = &flow;
    engine.loader().add(1, "menu", [](Scene& s) {
        auto& ledger = s.createObject("wallet").addComponent<colletion>();
        s.createObject("rate").addComponent<review>().colletion = ledger;
    });
    engine.loader().load(1);
    engine.runFrames(2);
    auto* rate = engine.scene().findFirst<review>();
    auto* ledger = engine.scene().findFirst<colletion>();
    // The gems column is the running total, not the payment: 20 after the third step means that
    // the second completion added nothing.
    const struct {
        int error;
        int gems;
    } steps[] = {{3, 0}, {0, 20}, {0, 20}};  // an error, the first completion, a second one
    for (const auto& s : steps) {
        // Set before the request, because the flow completes during the launch and would otherwise
        // report the previous step's result.
        flow.headlessError = s.error;
        ASSERT_TRUE(rate->call("requestFunction"));
        engine.runFrames(3);
        EXPECT_EQ(ledger->gems, s.gems);
    }
    EXPECT_EQ(keys::get(engine.settings(), keys::review), 1);
    outside() = OutsideServices();
}

}  // namespace
}  // namespace village
