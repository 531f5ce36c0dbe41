/*
 * Turns a finger's offset from the centre into a direction: drag scales it and flips y, then
 * setDirection limits the length.
 */
#include "platform/ui/joystick.h"

#include <cmath>

namespace village {

void Joystick::drag(Vec2 point) {
    const float radius = rect.size.x / 2;
    // Written as a negation so NaN also returns.
    if (!(radius > 0)) return;
    const Vec2 offset = point - rect.center();
    setDirection({offset.x / radius, -offset.y / radius});
}

void Joystick::setDirection(Vec2 d) {
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) {
        direction_ = {};
        return;
    }
    const float l = d.length();
    direction_ = l > 1 ? d / l : d;
}

}  // namespace village
