#pragma once
// One-finger camera pan: while the first finger moves, the camera slides the other way by a
// fiftieth of the finger's travel (reference pixels), so the field follows the finger. The
// camera stays within x −40 … 40. A finger that came down on a button or the joystick pans
// nothing.

#include "platform/scene/behaviour.h"

namespace village {

class moveCamera : public Behaviour {
    VILLAGE_BEHAVIOUR(moveCamera)
  public:
    static constexpr float kPixelsPerUnit = 50;
    static constexpr float kRightBound = 40;
    static constexpr float kLeftBound = -40;

    Ref<GameObject> Camera;

    void update() override;
    void visit(Fields& f) override { f("Camera", Camera); }
};

}  // namespace village
