/*
 * Runs an endless routine that draws an intensity, then waits a drawn span of play time before the
 * next draw.
 */
#include "scenery/LightIntensityController.h"

#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {

void LightIntensityController::start() {
    // With no positive time to draw, drawing again would never end.
    if (!(maxTime > 0)) {
        debugLog("light " + gameObject().name + ": maxTime must be above 0; no flicker");
        return;
    }
    startRoutine(flicker());
}

Routine LightIntensityController::flicker() {
    for (;;) {
        intensity = engine().random().range(minIntensity, maxIntensity);
        // Draws of zero or less are thrown away, so minTime may be negative; start has made sure
        // that maxTime is positive.
        float hold = 0;
        while (!(hold > 0)) hold = engine().random().range(minTime, maxTime);
        const float until = engine().time().time() + hold;
        // The local until hides the function of that name, hence the qualified call.
        co_await village::until([this, until] { return engine().time().time() >= until; });
    }
}

void LightIntensityController::visit(Fields& f) {
    f("minIntensity", minIntensity);
    f("maxIntensity", maxIntensity);
    f("minTime", minTime);
    f("maxTime", maxTime);
    f("intensity", intensity);
}

}  // namespace village
