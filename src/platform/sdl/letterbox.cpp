/*
 * Fits a 16:9 picture to the window in whole pixels, then maps points and rectangles between
 * window and reference pixels, using its corner as the offset and one scale taken from its width.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>

namespace village {

Letterbox Letterbox::fit(int windowWidth, int windowHeight) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    Letterbox box;
    // Integer sizes: 16 * k by 9 * k would leave odd gaps, so fit the width first and round.
    if (windowWidth * 9 <= windowHeight * 16) {
        box.w = windowWidth;
        // Adding half the divisor rounds to the nearest pixel: a 1000 × 1000 window gives 9008 /
        // 16 = 563 rows for 562.5, and y becomes 437 / 2 = 218.
        box.h = std::max(1, (windowWidth * 9 + 8) / 16);
    } else {
        box.h = windowHeight;
        box.w = std::max(1, (windowHeight * 16 + 4) / 9);
    }
    box.x = (windowWidth - box.w) / 2;
    box.y = (windowHeight - box.h) / 2;
    return box;
}

Vec2 Letterbox::toReference(Vec2 p) const {
    const float s = scale();
    return {(p.x - static_cast<float>(x)) / s, (p.y - static_cast<float>(y)) / s};
}

Vec2 Letterbox::toWindow(Vec2 p) const {
    const float s = scale();
    return {static_cast<float>(x) + p.x * s, static_cast<float>(y) + p.y * s};
}

PixelRect Letterbox::toWindow(const RectLayout& r) const {
    const Vec2 at = toWindow(r.position);
    const float s = scale();
    return {at.x, at.y, r.size.x * s, r.size.y * s};
}

bool Letterbox::inside(Vec2 p) const {
    return p.x >= static_cast<float>(x) && p.y >= static_cast<float>(y) &&
           p.x < static_cast<float>(x + w) && p.y < static_cast<float>(y + h);
}

}  // namespace village
