/*
 * Keeps the object's body in its engine's physics world while the component is enabled, and names
 * its fields for a visitor.
 */
#include "platform/physics/rigidbody2d.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {

void Rigidbody2D::onEnable() {
    PhysicsWorld::of(engine()).attach(*this);
}
void Rigidbody2D::onDisable() {
    PhysicsWorld::of(engine()).detach(*this);
}
// Detaches here too, so the world is left holding no destroyed body.
void Rigidbody2D::onDestroy() {
    PhysicsWorld::of(engine()).detach(*this);
}

void Rigidbody2D::visit(Fields& f) {
    f("bodyType", bodyType);
    f("velocity", velocity);
    f("gravityScale", gravityScale);
    f("angularVelocity", angularVelocity);
}

}  // namespace village
