/*
 * Slides a panel along x in a routine that moves it, waits and moves it again. setpos keeps one
 * slide running at a time through co, and the operation turns a button's text into the target.
 */
#include "audio_ui/change.h"

#include <cmath>
#include <cstdlib>

#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"

namespace village {

void change::setpos(float newPos) {
    GameObject* panel = contant.get();
    if (!panel) return;
    // Two slides left running would pull the panel towards different targets.
    if (co.valid()) stopRoutine(co);
    co = startRoutine(positionChange(panel->transform().localPosition().x, newPos));
}

Routine change::positionChange(float cur, float newPos) {
    float d = newPos - cur;
    if (std::abs(d) < 0.1f) co_return;  // already there (0 included)
    for (;;) {
        // Looked up again after each wait, since the panel may be gone by then.
        GameObject* panel = contant.get();
        if (!panel) co_return;
        d = newPos - cur;
        const Vec2 p = panel->transform().localPosition();
        // From 0 to 100 the first steps reach 5 and then 9.75. Only x is driven; y is read afresh,
        // so other code may move it meanwhile.
        panel->transform().setLocalPosition({cur + d / 20, p.y});
        cur += d / 20;
        co_await seconds(1.0f / 60);
        if (std::abs(d) < 0.1f) co_return;
    }
}

void change::operations(Operations& ops) {
    // A button passes the target x as its argument.
    ops.withArgument("setpos", [this](const std::string& x) {
        char* end = nullptr;
        const float v = std::strtof(x.c_str(), &end);
        // Text without a number is ignored. An infinite or NaN target is refused because the
        // distance would never fall below 0.1 and the slide would not end.
        if (end != x.c_str() && std::isfinite(v)) setpos(v);
    });
}

}  // namespace village
