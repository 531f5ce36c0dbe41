/*
 * Chooses a scene's camera and converts between screen pixels and world points, with y flipped
 * between the two.
 */
#include "platform/render/camera.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace village {

Camera* Camera::main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : scene.findAll<Camera>()) {
        if (c->enabled() && c->gameObject().compareTag("MainCamera")) return c;
        // Only a fallback: the search goes on, since an enabled tagged camera may come later.
        if (!first && c->enabled()) first = c;
    }
    return first;
}

Vec2 Camera::screenToWorld(Vec2 pixel, float screenWidth, float screenHeight) const {
    if (screenWidth <= 0 || screenHeight <= 0) return transform().position();
    // Size 5 on a 1000 pixel high screen gives 0.01, so pixel y 0 lies 5 units above the centre.
    const float unitsPerPixel = 2 * orthographicSize / screenHeight;
    const Vec2 fromCentre{pixel.x - screenWidth / 2, screenHeight / 2 - pixel.y};
    return transform().position() + fromCentre * unitsPerPixel;
}

Vec2 Camera::worldToScreen(Vec2 world, float screenWidth, float screenHeight) const {
    // Size is checked here because it is a divisor below; screenToWorld only multiplies by it.
    if (screenWidth <= 0 || screenHeight <= 0 || orthographicSize <= 0) return {};
    const float pixelsPerUnit = screenHeight / (2 * orthographicSize);
    const Vec2 d = (world - transform().position()) * pixelsPerUnit;
    return {screenWidth / 2 + d.x, screenHeight / 2 - d.y};
}

}  // namespace village
