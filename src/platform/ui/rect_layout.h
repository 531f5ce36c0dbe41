#pragma once
// Where a widget sits on screen. Every layout is written for a 1920 × 1080 reference screen with
// the origin at the top left and y down; the window scales it to its own size.

#include "platform/base/vec2.h"

namespace village {

struct RectLayout {
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    Vec2 position;  // top-left corner, reference pixels
    Vec2 size;      // width and height, reference pixels

    Vec2 center() const { return position + size / 2; }
    bool contains(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // The same rectangle on a window of the given size in pixels.
    RectLayout scaledTo(float windowWidth, float windowHeight) const {
        const float sx = windowWidth / kReferenceWidth;
        const float sy = windowHeight / kReferenceHeight;
        return {{position.x * sx, position.y * sy}, {size.x * sx, size.y * sy}};
    }
    // A window point (pixels) in reference pixels, for hit tests against layouts.
    static Vec2 toReference(Vec2 windowPoint, float windowWidth, float windowHeight) {
        return {windowPoint.x * kReferenceWidth / windowWidth,
                windowPoint.y * kReferenceHeight / windowHeight};
    }
};

}  // namespace village
