/*
 * Evaluates the gradient once and writes that colour into each non-null material.
 */
#include "scenery/MaterialColorSetter.h"

namespace village {

void MaterialColorSetter::SetColor(float time) {
    const Color c = gradient.evaluate(time);
    for (const auto& m : materials)
        if (m) m->colors[colorName] = c;
}

}  // namespace village
