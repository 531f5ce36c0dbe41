#pragma once
// The one direct-control selector of a level scene. It holds at most one of the village's units:
// a tap hands it a free unit, the control panel shows, the view follows the unit, the action
// button plays its work or strike animation, and the release button (or, outside the online
// match, the unit's death) gives it back to its automatic routine.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class controler;
class farming;
class fighter;
class rockmine;
class treeCutter;
class Gatherer;
class Animator;

class playerControler : public Behaviour {
    VILLAGE_BEHAVIOUR(playerControler)
  public:
    // Only tree to sword are ever held: every fighter kind is held as sword.
    enum class type { tree = 0, farmer = 1, miner = 2, sword = 3, spear = 4, archer = 5, cat = 6 };

    type pType = type::tree;
    Ref<village::treeCutter> treeCutter;
    Ref<village::fighter> fighter;
    Ref<village::rockmine> rockmine;
    Ref<village::farming> farming;
    Ref<village::controler> controler;  // kept for the scene; the selector never uses it
    bool isAvailable = true;            // no unit held: a tap may take one
    Ref<GameObject> controlers;         // the control panel
    Ref<GameObject> ply;                // the held unit, whose position the view follows
    Ref<GameObject> cam;                // the object moved to keep the held unit in view
    Vec2 adj;                           // the held unit's world position this frame
    bool ismul = false;                 // online match: no follow and no release on death

    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void setControl(village::farming& t);
    void setControl(village::treeCutter& t);
    void setControl(village::rockmine& t);
    void setControl(village::fighter& t);
    void removeControl();
    void work();
    void set();

    // Whether a tap may hand this unit over: nothing is held and the unit is one of the player's
    // own, never one of the opposing side's.
    bool mayTake(const GameObject& unit) const;
    // The held unit's object, or null while available.
    GameObject* held() const;

  private:
    void take(GameObject& unit, type kind);
    void releaseSteering(Behaviour* unit);
    Animator* heldAnimator() const;
};

}  // namespace village
