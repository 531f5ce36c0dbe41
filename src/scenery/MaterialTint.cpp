/*
 * Copies one colour property of a shared material to the components beside it.
 */
#include "scenery/MaterialTint.h"

#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"

namespace village {

void MaterialTint::lateUpdate() {
    if (!material) return;
    // find, unlike the subscript operator, does not create a missing property.
    auto it = material->colors.find(colorName);
    if (it == material->colors.end()) return;
    if (auto* s = getComponent<SpriteRenderer>()) s->color = it->second;
    if (auto* c = getComponent<Camera>()) c->backgroundColor = it->second;
}

}  // namespace village
