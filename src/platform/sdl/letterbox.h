#pragma once
// Where the 16:9 picture sits in a window of any shape: the largest 16:9 rectangle centred in it,
// with bars on the two sides that are too long. Everything on screen is laid out for the
// 1920 × 1080 reference and scaled by `scale()` into this rectangle.

#include "platform/base/vec2.h"
#include "platform/ui/rect_layout.h"

namespace village {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct Letterbox {
    int x = 0, y = 0;  // top-left corner of the picture, window pixels
    int w = 1920, h = 1080;

    static Letterbox fit(int windowWidth, int windowHeight);

    // Window pixels per reference pixel.
    float scale() const { return static_cast<float>(w) / RectLayout::kReferenceWidth; }
    // A window point in reference pixels (may fall outside 0…1920 on the bars).
    Vec2 toReference(Vec2 windowPoint) const;
    Vec2 toWindow(Vec2 referencePoint) const;
    PixelRect toWindow(const RectLayout& r) const;
    bool inside(Vec2 windowPoint) const;
};

}  // namespace village
