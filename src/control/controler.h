#pragma once
// The joystick steering that every controllable unit carries. Each frame it reads the scene's
// fixed joystick and, while its unit is the one the player holds, walks the unit along it: at the
// unit's own step whatever the push, and at twice that for a fighter pushed past half the stick's
// travel. A tap on the unit hands it to the scene's playerControler when that one is free.

#include "platform/animation/animator.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/joystick.h"

namespace village {

class movement;
class playerControler;

class controler : public Behaviour {
    VILLAGE_BEHAVIOUR(controler)
  public:
    // Past this share of the stick's travel a fighter runs.
    static constexpr float kRunPush = 0.5f;

    Ref<Joystick> joystick;
    Ref<village::movement> movement;
    bool iscontrol = false;  // this unit is the controlled one
    bool isFighter = false;  // fighters may run
    Ref<Animator> animator;

    void start() override;
    void update() override;
    void onTap() override;
    void visit(Fields& f) override;

  private:
    Ref<village::playerControler> selector;  // the scene's, found at start
    bool stickRun_ = false;                  // the stick set "run" on the held fighter
};

}  // namespace village
