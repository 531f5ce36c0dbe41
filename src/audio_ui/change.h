#pragma once
// A sliding panel: `setpos(x)` eases the panel's local x to x, a twentieth of the remaining way
// every 1/60 s of play time, and stops within 0.1 of it. A new target takes over from wherever
// the panel is.

#include "platform/scene/behaviour.h"

namespace village {

class change : public Behaviour {
    VILLAGE_BEHAVIOUR(change)
  public:
    Ref<GameObject> contant;  // the panel to slide
    RoutineHandle co;         // the running slide

    void setpos(float newPos);
    Routine positionChange(float cur, float newPos);

    void visit(Fields& f) override { f("contant", contant); }
    void operations(Operations& ops) override;
};

}  // namespace village
