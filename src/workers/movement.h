#pragma once
// Walking of every figure: towards a target place at `step` units per second of play, inside the
// rectangle of four limit markers, facing where it goes, with the "move" animation bool and the
// depth order of its sprite parts kept up after every step.

#include <vector>

#include "platform/animation/animator.h"
#include "platform/scene/behaviour.h"
#include "workers/sorttingOrder.h"

namespace village {

class skinGame;

class movement : public Behaviour {
    VILLAGE_BEHAVIOUR(movement)
  public:
    bool isFarmer = false;
    Ref<GameObject> workPlace;  // the current target place
    Ref<GameObject> homePlace;  // where gatherers deliver
    float step = 1;             // world units per second of play
    bool isback = false;        // retreating: may leave the field towards its own side
    bool otherPlayer = false;   // belongs to the right-hand side
    Ref<Animator> animator;
    bool ismove = false;
    Vec2 aaa;  // the offset from the target of the last walk
    bool faceLeft = true;
    std::vector<Ref<sorttingOrder>> sortting;
    RoutineHandle co;
    bool isCat = false;  // a catapult never turns
    Ref<GameObject> limitUp, limitDown, limitRight, limitLeft;
    Ref<village::skinGame> skinGame;  // its parts are re-sorted by the skin applier

    void start() override;
    void visit(Fields& f) override;

    // Stops this behaviour's routines and walks to `trans` + `adj`.
    void setWorkPlace(Ref<GameObject> trans, Vec2 adj);
    // Walks to the work place again with the last offset, stopping nothing.
    void moveWorkPlace();
    void stopMove();
    // The walk itself; gatherers start it on themselves so that stopMove leaves it running.
    Routine move(Ref<GameObject> trans, Vec2 adj);
    void flip();
    // One joystick step along `trans` (its length scales the speed).
    void moveVec(Vec2 trans, Vec2 adj);
    bool getIsmove() const { return ismove; }

    // A point kept inside the limit markers, as a walk target is.
    Vec2 clampToLimits(Vec2 p) const;

  private:
    void setMove(bool on);
    void face(float x, float target, float adjX);
    void resort();
};

}  // namespace village
