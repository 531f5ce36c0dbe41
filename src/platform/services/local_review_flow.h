#pragma once
// The review flow of this build: a dialog in the window asking for one to five stars, with
// SUBMIT and NOT NOW. Either answer completes the flow without error; a dialog taken away by a
// scene change completes it with an error. The stars given are kept in the debug log only: there
// is no store to send them to. Without a window the launch completes at once with `headlessError`.

#include <memory>

#include "platform/scene/behaviour.h"
#include "platform/services/review_flow.h"

namespace village {

class Engine;
class Text;

class ReviewDialog : public Behaviour {
    VILLAGE_BEHAVIOUR(ReviewDialog)
  public:
    int stars = 0;  // 0 until the player picks some
    Ref<Text> starsLabel;

    void pick(int n);
    void answer(bool submitted);
    void onDestroy() override;
    void visit(Fields& f) override;

  private:
    friend class LocalReviewFlow;
    std::shared_ptr<ReviewTask> task_;
};

class LocalReviewFlow final : public ReviewFlow {
  public:
    explicit LocalReviewFlow(Engine* engine) : engine_(engine) {}

    int headlessError = 0;

    std::shared_ptr<const ReviewTask> requestReviewFlow() override;
    std::shared_ptr<const ReviewTask> launchReviewFlow(int info) override;

  private:
    Engine* engine_;
    int issued_ = 0;
};

}  // namespace village
