/*
 * Turns the height of the figure's feet into a sorting order and a size. start sets the first
 * order and stores the starting scale, which changeOrder needs later; check works out the order
 * from the present feet and calls changeOrder when the two differ.
 */
#include "workers/sorttingOrder.h"

#include <cmath>

#include "platform/scene/game_object.h"

namespace village {

void sorttingOrder::visit(Fields& f) {
    f("sprite", sprite);
    f("groundHit", groundHit);
    f("staticObject", staticObject);
    f("scal", scal);
    f("oeeset", oeeset);
    f("isScal", isScal);
}

float sorttingOrder::feetY() const {
    if (GameObject* g = groundHit.get()) return g->transform().position().y;
    return transform().position().y;
}

void sorttingOrder::start() {
    if (staticObject) oeeset = -1;
    if (!sprite) sprite = getComponent<SpriteRenderer>();
    if (SpriteRenderer* s = sprite.get()) {
        // Feet at y = -2.5 give 7.5, cut to band 7; with oeeset 2 the order is 2 + 6 * 7 = 44.
        const int band = static_cast<int>(std::trunc(-3 * feetY()));
        s->sortingOrder = oeeset + 6 * band;
    }
    scal = transform().localScale();
}

void sorttingOrder::check() {
    SpriteRenderer* s = sprite.get();
    if (!s) return;
    const float g = feetY();
    // Compared the way it always was: the whole product truncated, not the band.
    const int expected = static_cast<int>(std::trunc(-3 * g * 6 + static_cast<float>(oeeset)));
    if (s->sortingOrder != expected) changeOrder(-3 * g);
}

void sorttingOrder::changeOrder(float y) {
    if (SpriteRenderer* s = sprite.get())
        s->sortingOrder = oeeset + 6 * static_cast<int>(std::trunc(y));
    if (isScal || scal.x == 0) return;
    const float f = (0.5f * y + 1) * 0.03f + 0.8f;
    const Vec2 now = transform().localScale();
    if (now.x == 0) return;
    // Working from the starting scale keeps repeated calls from compounding, and taking the sign
    // from the current scale keeps a mirrored sprite mirrored. A depth of 7.5 gives f = 4.75 *
    // 0.03 + 0.8 = 0.9425.
    const float x = f * std::abs(scal.x);
    transform().setLocalScale({now.x < 0 ? -x : x, f * scal.y});
}

}  // namespace village
