#pragma once
// What the game asks of the store's in-app review flow: request it (answered with a review info
// or an error), then launch it with that info (answered with an error code, 0 for none). Each
// step answers through a task the caller watches from the main loop.

#include <memory>

namespace village {

struct ReviewTask {
    bool done = false;
    int error = 0;  // 0: none
    int info = 0;   // the review info a request hands to the launch
};

class ReviewFlow {
  public:
    virtual ~ReviewFlow() = default;
    virtual std::shared_ptr<const ReviewTask> requestReviewFlow() = 0;
    virtual std::shared_ptr<const ReviewTask> launchReviewFlow(int info) = 0;
};

}  // namespace village
