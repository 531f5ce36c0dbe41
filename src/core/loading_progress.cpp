/*
 * Turns a loader's progress into a bar position and a label, and provides routines that refresh
 * both once a frame while a load runs. Both routines write through showLoadShare, so bar and label
 * always come from the same share.
 */
#include "core/loading_progress.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace village {

float loadShare(float progress) {
    // clamp would let NaN through, and converting it to an int for the label is undefined.
    if (std::isnan(progress)) return 0;
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

std::string loadPercentText(float share) {
    // The cast drops the fraction, so 0.999 shows "99%" and "100%" appears only at a full share.
    return std::to_string(static_cast<int>(share * 100)) + "%";
}

void showLoadShare(float progress, const Ref<Slider>& slider, const Ref<Text>& text) {
    const float p = loadShare(progress);
    if (Text* t = text.get()) t->text = loadPercentText(p);
    if (Slider* s = slider.get()) s->value = p;
}

Routine showLoadProgress(std::shared_ptr<LoadOperation> op, Ref<Slider> slider, Ref<Text> text) {
    // A failed load may never become done, so failure must end the loop too.
    while (!op->isDone && !op->failed) {
        showLoadShare(op->progress, slider, text);
        co_await nextFrame();
    }
}

// The refs are taken by value because the routine outlives the call that creates it; the engine is
// held by reference and must outlive the routine.
Routine loadSceneBehindScreen(Engine& engine, int buildIndex, Ref<GameObject> loadingScreen,
                              Ref<Slider> slider, Ref<Text> text) {
    if (GameObject* screen = loadingScreen.get()) screen->setActive(true);
    const std::shared_ptr<LoadOperation> op = engine.loader().loadAsync(buildIndex);
    if (op->failed) {
        // Nothing will come: the player stays where they were rather than behind the screen.
        if (GameObject* screen = loadingScreen.get()) screen->setActive(false);
        co_return;
    }
    while (!op->isDone) {
        showLoadShare(op->progress, slider, text);
        co_await nextFrame();
    }
}

}  // namespace village
