/*
 * Runs one rating request as a routine: it asks the review service for a flow, waits for the
 * answer, launches the flow, and waits again before paying. `running_` keeps two requests from
 * overlapping, while the stored review key keeps the gems from being paid twice.
 */
#include "services/review.h"

#include "core/colletion.h"
#include "core/keys.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/services/review_flow.h"
#include "platform/settings/settings.h"
#include "services/outside_services.h"

namespace village {

void review::requestFunction() {
    if (running_) return;
    startRoutine(requireRate());
}

Routine review::requireRate() {
    ReviewFlow* flow = outside().review;
    if (!flow) co_return;
    // Raised only once a service is known to exist, so a missing one leaves the button usable.
    // Every way out below has to lower it again.
    running_ = true;
    std::shared_ptr<const ReviewTask> request = flow->requestReviewFlow();
    // The tasks stay in this routine's frame; the waits look at them through plain pointers.
    const ReviewTask* asked = request.get();
    co_await until([asked] { return asked->done; });
    if (request->error != 0) {
        debugLog("review flow request failed");
        running_ = false;
        co_return;
    }
    std::shared_ptr<const ReviewTask> launch = flow->launchReviewFlow(request->info);
    const ReviewTask* launched = launch.get();
    co_await until([launched] { return launched->done; });
    // Lowered before the error check, so a failed launch can be tried again.
    running_ = false;
    if (launch->error != 0) {
        debugLog("review flow ended with an error");
        co_return;
    }
    Settings& s = engine().settings();
    // A key already at 1 skips both the gems and the write.
    if (keys::get(s, keys::review) != 1) {
        if (village::colletion* ledger = colletion.get()) ledger->addGems(kReward);
        keys::set(s, keys::review, 1);
    }
}

void review::visit(Fields& f) {
    f("colletion", colletion);
}

void review::operations(Operations& ops) {
    ops("requestFunction", [this] { requestFunction(); });
}

}  // namespace village
