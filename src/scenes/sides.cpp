/*
 * Sorts figures into physics layers by tag and turns off contacts within each of the two side
 * layers, while the two sides still meet each other.
 */
#include "scenes/sides.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"

namespace village {

int sideLayer(std::string_view tag) {
    if (tag == "Player") return kPlayerSideLayer;
    if (tag == "enemy") return kEnemySideLayer;
    return 0;
}

// Reaches the children present at the call, at any depth.
void putOnLayer(GameObject& root, int layer) {
    root.layer = layer;
    for (GameObject* child : root.transform().children()) putOnLayer(*child, layer);
}

void keepSidesApart(Engine& engine) {
    PhysicsWorld& world = PhysicsWorld::of(engine);
    world.setLayersMeet(kPlayerSideLayer, kPlayerSideLayer, false);
    world.setLayersMeet(kEnemySideLayer, kEnemySideLayer, false);
}

}  // namespace village
