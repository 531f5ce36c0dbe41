#pragma once
// A slider the player drags: a bar with a knob, set by a finger or the mouse anywhere along it.
// The value follows the finger while it is down (`onChange`, for hearing or seeing the level at
// once) and is settled when it lifts (`onRelease`, for saving it once rather than on every move).
// The bar takes touches a fingertip above and below it and half a knob past each end, so a thin
// bar is still an easy target on a phone.

#include <functional>

#include "platform/ui/widget.h"

namespace village {

class ValueSlider : public Widget {
    VILLAGE_BEHAVIOUR(ValueSlider)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::ValueSlider; }
    // Height of the area that takes touches, reference pixels, whatever the bar's own height.
    static constexpr float kTouchHeight = 120;

    float minValue = 0;
    float maxValue = 100;
    float step = 1;  // values are whole steps from minValue; 0 lets them run freely
    bool interactable = true;
    Color fillColor{0.93f, 0.62f, 0.24f, 1};
    Color backgroundColor{0.2f, 0.2f, 0.24f, 1};
    Color knobColor{1, 1, 1, 1};

    std::function<void(float)> onChange;
    std::function<void(float)> onRelease;

    float value() const { return value_; }
    // Sets the value (clamped to the range and rounded to a step) without telling anyone.
    void setValue(float v);
    // 0 at minValue to 1 at maxValue; 0 for an empty or reversed range.
    float normalizedValue() const;

    // Where touches are taken: the bar grown to kTouchHeight and by a knob's half at each end.
    RectLayout touchArea() const;
    // A finger down or moving at `point` (reference pixels): the value under it, told through
    // onChange when it changed. Nothing when the slider is not interactable.
    void drag(Vec2 point);
    // The finger lifted: onRelease with the value it leaves.
    void release();
    bool held() const { return held_; }

    // Knob diameter, reference pixels: a little taller than the bar.
    float knobSize() const { return rect.size.y * 1.6f; }

    void visit(Fields& f) override;

  private:
    float value_ = 0;
    bool held_ = false;
};

}  // namespace village
