/*
 * Runs the rating dialog as a two-step flow: a request hands out an info number, and a launch with
 * that number puts up the dialog. The launch returns a task that the dialog shares and completes
 * later, so the caller watches `done` and then reads `error`. Each way out of the dialog marks the
 * task once.
 */
#include "platform/services/local_review_flow.h"

#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/service_screen.h"
#include "platform/ui/panel.h"

namespace village {
namespace {

constexpr int kNoSuchInfo = 1;
constexpr int kDismissed = 2;

// Five characters whatever `n` is: 3 gives "***--" and 0 gives "-----".
std::string starText(int n) {
    std::string s;
    for (int i = 1; i <= 5; ++i) s += i <= n ? "*" : "-";
    return s;
}

}  // namespace

void ReviewDialog::pick(int n) {
    stars = n;
    if (Text* t = starsLabel.get()) t->text = starText(n);
}

void ReviewDialog::answer(bool submitted) {
    if (task_ && !task_->done) {
        // The task is completed before the dialog is destroyed; otherwise `onDestroy` would find
        // it open and report `kDismissed` for a real answer.
        task_->done = true;
        task_->error = 0;
        debugLog(submitted ? "review: " + std::to_string(stars) + " stars" : "review: not now");
    }
    scene().destroy(gameObject());
}

void ReviewDialog::onDestroy() {
    if (task_ && !task_->done) {
        task_->done = true;
        task_->error = kDismissed;
    }
}

void ReviewDialog::visit(Fields& f) {
    f("stars", stars);
}

std::shared_ptr<const ReviewTask> LocalReviewFlow::requestReviewFlow() {
    auto task = std::make_shared<ReviewTask>();
    task->done = true;
    // Numbers count up from 1 and are not used up by a launch: after two requests, 1 and 2 are
    // accepted, while 0 and 3 get `kNoSuchInfo`.
    task->info = ++issued_;
    return task;
}

std::shared_ptr<const ReviewTask> LocalReviewFlow::launchReviewFlow(int info) {
    auto task = std::make_shared<ReviewTask>();
    if (info <= 0 || info > issued_) {
        task->done = true;
        task->error = kNoSuchInfo;
        return task;
    }
    if (!engine_) {
        task->done = true;
        task->error = headlessError;
        return task;
    }
    Scene& scene = engine_->scene();
    GameObject& screen = addModalScreen(scene, "review dialog", {0, 0, 0, 0.7f});
    Panel& frame = scene.createObject("frame", &screen).addComponent<Panel>();
    frame.rect = screenBox(460, 220, 1000, 640);
    frame.color = {0.96f, 0.92f, 0.82f, 1};
    addScreenLabel(scene, screen, screenBox(500, 250, 920, 90), 60, "ENJOYING THE VILLAGE?")
        .color = {0.25f, 0.12f, 0.03f, 1};
    addScreenLabel(scene, screen, screenBox(500, 340, 920, 60), 34, "Tap the stars to rate it")
        .color = {0.25f, 0.12f, 0.03f, 1};
    ReviewDialog& dialog = screen.addComponent<ReviewDialog>();
    dialog.task_ = task;
    // The buttons hold a Ref, not a pointer, so a press that arrives after the dialog has gone
    // does nothing.
    Ref<ReviewDialog> self(dialog);
    // Boxes 160 wide start every 180 units, at 520, 700, 880, 1060 and 1240, so the row ends at
    // 1400.
    for (int i = 1; i <= 5; ++i) {
        addScreenButton(
            scene, screen, screenBox(520 + 180 * static_cast<float>(i - 1), 430, 160, 120),
            std::to_string(i),
            [self, i] {
                if (ReviewDialog* d = self.get()) d->pick(i);
            },
            std::to_string(i));
    }
    Text& stars = addScreenLabel(scene, screen, screenBox(660, 570, 600, 70), 56, starText(0));
    stars.color = {0.85f, 0.5f, 0.05f, 1};
    dialog.starsLabel = stars;
    addScreenButton(
        scene, screen, screenBox(520, 700, 400, 120), "SUBMIT",
        [self] {
            if (ReviewDialog* d = self.get()) d->answer(true);
        },
        "Return");
    addScreenButton(
        scene, screen, screenBox(1000, 700, 400, 120), "NOT NOW",
        [self] {
            if (ReviewDialog* d = self.get()) d->answer(false);
        },
        "Esc");
    return task;
}

}  // namespace village
