#pragma once
// A night light: its sprite shows only while the time of day is past full day.

#include "platform/scene/behaviour.h"

namespace village {

class LightColorController;
class SpriteRenderer;

class VisibleOnlyDuringNight : public Behaviour {
    VILLAGE_BEHAVIOUR(VisibleOnlyDuringNight)
  public:
    Ref<LightColorController> m_LightController;  // found when created
    Ref<SpriteRenderer> m_Renderer;               // its own

    void awake() override;
    void update() override;
    void visit(Fields& f) override;
};

}  // namespace village
