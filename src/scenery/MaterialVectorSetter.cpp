/*
 * Writes the object's position into the named vector of each non-null material.
 */
#include "scenery/MaterialVectorSetter.h"

#include "platform/scene/transform.h"

namespace village {

void MaterialVectorSetter::update() {
    const Vec2 p = transform().position();
    for (const auto& m : materials)
        if (m) m->vectors[valueName] = p;
}

}  // namespace village
