/*
 * Maps a finger's place along the bar to a stepped value within the range. drag marks the slider
 * held and sets the value through setValue; release reports the final value once.
 */
#include "platform/ui/value_slider.h"

#include <algorithm>
#include <cmath>

namespace village {

void ValueSlider::setValue(float v) {
    if (std::isnan(v)) v = minValue;
    // Ordered first because std::clamp needs its low bound no greater than its high one.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can pass the end, hence the second clamp: from 0 to 10 in steps of 4, 10 rounds to
    // 12 and is cut back to 10.
    if (step > 0) v = std::clamp(minValue + std::round((v - minValue) / step) * step, lo, hi);
    value_ = v;
}

float ValueSlider::normalizedValue() const {
    const float span = maxValue - minValue;
    if (!(span > 0)) return 0;
    return std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

RectLayout ValueSlider::touchArea() const {
    const float h = std::max(kTouchHeight, rect.size.y);
    const float reach = knobSize() / 2;
    return {{rect.position.x - reach, rect.center().y - h / 2}, {rect.size.x + 2 * reach, h}};
}

void ValueSlider::drag(Vec2 point) {
    if (!interactable || !(rect.size.x > 0)) return;
    held_ = true;
    const float share = std::clamp((point.x - rect.position.x) / rect.size.x, 0.0f, 1.0f);
    const float before = value_;
    setValue(minValue + share * (maxValue - minValue));
    // Compared after rounding, so moves within one step stay silent.
    if (value_ != before && onChange) onChange(value_);
}

void ValueSlider::release() {
    if (!held_) return;
    held_ = false;
    if (onRelease) onRelease(value_);
}

void ValueSlider::visit(Fields& f) {
    visitRect(f);
    f("value", value_);
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("step", step);
    f("interactable", interactable);
    f("fillColor", fillColor);
    f("backgroundColor", backgroundColor);
    f("knobColor", knobColor);
}

}  // namespace village
