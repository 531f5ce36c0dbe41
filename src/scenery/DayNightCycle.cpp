/*
 * Advances a clock by play time and hands the driver the matching time of day from timeAt, which
 * walks through the phases by subtracting each length in turn.
 */
#include "scenery/DayNightCycle.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "scenery/LightColorController.h"

namespace village {

float DayNightCycle::timeAt(float s) const {
    const float length = daySeconds + duskSeconds + nightSeconds + dawnSeconds;
    if (!(length > 0)) return 0;
    s = std::fmod(std::max(s, 0.0f), length);
    if (s < daySeconds) return 0;
    s -= daySeconds;
    // With the default lengths, 160 s is 10 s into dusk and gives 10 / 20 = 0.5. A dusk of zero
    // length fails the test, so nothing is divided by zero.
    if (s < duskSeconds) return s / duskSeconds;
    s -= duskSeconds;
    if (s < nightSeconds) return 1;
    s -= nightSeconds;
    return dawnSeconds > 0 ? std::max(0.0f, 1 - s / dawnSeconds) : 0;
}

void DayNightCycle::update() {
    const float length = daySeconds + duskSeconds + nightSeconds + dawnSeconds;
    clock += engine().time().deltaTime();
    if (length > 0 && clock >= length) clock = std::fmod(clock, length);
    if (LightColorController* d = driver.get()) d->time = timeAt(clock);
}

void DayNightCycle::visit(Fields& f) {
    f("driver", driver);
    f("daySeconds", daySeconds);
    f("duskSeconds", duskSeconds);
    f("nightSeconds", nightSeconds);
    f("dawnSeconds", dawnSeconds);
    f("clock", clock);
}

}  // namespace village
