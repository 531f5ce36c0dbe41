/*
 * Adds a collider to its engine's physics world when it is enabled and removes it when it is
 * disabled or destroyed.
 */
#include "platform/physics/collider2d.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {

void Collider2D::onEnable() {
    PhysicsWorld::of(engine()).attach(*this);
}
void Collider2D::onDisable() {
    PhysicsWorld::of(engine()).detach(*this);
}
void Collider2D::onDestroy() {
    PhysicsWorld::of(engine()).detach(*this);
}

}  // namespace village
