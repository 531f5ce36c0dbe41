#pragma once
// The motion of a body without shapes. It can touch nothing, so it needs no Box2D world: it moves
// the way Box2D moves a lone body of unit mass and no damping, velocity from gravity first, then
// position and angle from velocity, within Box2D's limits on one step's motion.

#include "platform/base/vec2.h"
#include "platform/physics/rigidbody2d.h"

namespace village {

struct FreeBody {
    Vec2 centre;
    float angle = 0;  // radians
    Vec2 velocity;    // units per second
    float spin = 0;   // radians per second

    // One step of `seconds`: a static body stays, a kinematic one keeps its velocity, a dynamic
    // one falls by `gravityScale` times the world gravity.
    void step(BodyType type, float gravityScale, float seconds);
};

}  // namespace village
