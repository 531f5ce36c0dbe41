#pragma once
// A physics body on a scene object: it moves by its velocity and gravity, and the object's
// transform follows it. Objects with colliders but no body are moved by their transforms instead.

#include "platform/scene/behaviour.h"

namespace village {

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Behaviour {
    VILLAGE_BEHAVIOUR(Rigidbody2D)
  public:
    BodyType bodyType = BodyType::Dynamic;
    Vec2 velocity;              // units per second; read back after every physics step
    float gravityScale = 1;     // multiplies the world gravity (physics_settings.h)
    float angularVelocity = 0;  // degrees per second

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void visit(Fields& f) override;
};

}  // namespace village
