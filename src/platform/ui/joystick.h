#pragma once
// The fixed on-screen joystick: a 2D direction of length at most 1, set by the finger's offset from
// the stick's centre and back to zero when the finger lifts.

#include "platform/ui/widget.h"

namespace village {

class Joystick : public Widget {
    VILLAGE_BEHAVIOUR(Joystick)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::Joystick; }
    Vec2 direction() const { return direction_; }
    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }

    // A finger at `point` (reference pixels). Screen y grows downward; the direction's y is up.
    // The full length is reached at the rim, half the rectangle's width from the centre.
    void drag(Vec2 point);
    void release() { direction_ = {}; }
    // Sets the direction directly (keyboard, scripts); longer ones are cut to length 1.
    void setDirection(Vec2 d);

    void visit(Fields& f) override {
        visitRect(f);
        f("direction", direction_);
    }

  private:
    Vec2 direction_;
};

}  // namespace village
