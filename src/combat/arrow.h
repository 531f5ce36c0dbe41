#pragma once
// An arrow or catapult stone. The same behaviour serves as the launcher, an undrawn object on the
// shooting unit whose `shoot` copies it, and as the flying copy (`isshoot`), which follows a 30°
// ballistic arc that comes down at the target's x and hits the target if it lands close enough.
// A stone also plays its impact and switches on its area damage (`catDamage`).
//
// Copies live under `parent`. Launch and landing distances are in world units; the stone's fall
// depths (150 and 200) are in the local units of `parent`, whose scale sets how deep that is.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace village {

class Animator;
class Rigidbody2D;
class catDamage;

class arrow : public Behaviour {
    VILLAGE_BEHAVIOUR(arrow)
  public:
    static constexpr float kGravity = 9.87f;  // units/s², as the world's gravity
    static constexpr float kLifetime = 5;     // seconds of play a copy lives after launch

    float damage = 25;  // of one hit; each shoot overwrites it with the shooter's damage
    Ref<GameObject> parent;
    float step = 0;
    Ref<GameObject> arrowClone;  // the copy made by the last shoot
    bool isshoot = false;        // this object is a flying copy
    Vec2 startPos;               // the copy's local position at launch
    Vec2 localScal{45.64904f, 52.9814f};
    float damageRange = 0.5f;  // landing tolerance along x; exactly 0.5 also sticks in the target
    Ref<GameObject> enmy;      // the target
    bool isarrow = true;       // arrow, or catapult stone
    Ref<Animator> animator;    // the stone's animations (trigger "hit")
    Ref<village::catDamage> catDamage;
    Ref<GameObject> arrawShodow;

    void shoot(GameObject& target, float damage);
    void flip();

    void update() override;
    void visit(Fields& f) override;

    // The launch velocity of a copy at `from` aimed at a target at `to` (world x only).
    static Vec2 launchVelocity(float from, float to, bool isarrow);

  private:
    Routine movegravity(Ref<GameObject> target, Ref<GameObject> copy);
    void land();

    bool faceLeft = true;
    bool hit = false;  // the copy has landed
    Ref<Rigidbody2D> rigidbody;
    bool ani = false;  // the stone's impact has been played
};

}  // namespace village
