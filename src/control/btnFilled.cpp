/*
 * Drains the image by an equal share of real time each frame while `set` is true, and clears the
 * flag on the first frame that finds it empty.
 */
#include "control/btnFilled.h"

#include "platform/scene/engine.h"

namespace village {

void btnFilled::visit(Fields& f) {
    f("image", image);
    f("set", set);
}

void btnFilled::update() {
    if (!set) return;
    Image* i = image.get();
    if (!i) return;
    if (i->fillAmount > 0) {
        i->fillAmount -= engine().time().unscaledDeltaTime() / kSeconds;
    } else {
        // The last step can land below zero, so the fill is brought back to exactly 0 one frame
        // later.
        i->fillAmount = 0;
        set = false;
    }
}

}  // namespace village
