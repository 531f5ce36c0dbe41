/*
 * Places the object each frame at one spline point, using the controller's scale and position. The
 * point count and local position kept from the previous frame let update notice inserted or
 * removed points and shift index to match.
 */
#include "scenery/NodeAttach.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "scenery/SpriteShapeController.h"

namespace village {

void NodeAttach::awake() {
    if (SpriteShapeController* c = spriteShapeController.get()) spline = &c->spline;
}

void NodeAttach::update() {
    SpriteShapeController* controller = spriteShapeController.get();
    if (!controller) return;
    if (!runtimeUpdate) {
        lastSpritePointCount = controller->spline.GetPointCount();
        return;
    }
    spline = &controller->spline;
    const int n = spline->GetPointCount();
    // A remembered count of 0 means there is nothing to compare with yet, so that frame only
    // records the count.
    if (n != 0 && lastSpritePointCount != 0) {
        index = std::clamp(index, 0, n - 1);
        // A point inserted before index 3 of 5 leaves another position at 3, so index becomes 3 +
        // 6 − 5 = 4; one added after it leaves the position equal and index alone.
        if (n != lastSpritePointCount && spline->GetPosition(index) != lastPosition)
            index = index + n - lastSpritePointCount;
        // After a removal the shift can give a negative index, so the range is tested again.
        if (index >= 0 && index <= n - 1) {
            if (useNormals && spline->GetTangentMode(index) != ShapeTangentMode::Linear) {
                // On flat ground, with tangents (-1, 0) and (1, 0), d is (-1, 0) and the angle 0.
                const Vec2 d =
                    (spline->GetLeftTangent(index) - spline->GetRightTangent(index)).normalized();
                // Signed angle from (-1, 0) to d, in degrees.
                const float ax = -1, ay = 0;
                const float a = std::atan2(ax * d.y - ay * d.x, ax * d.x + ay * d.y) * 57.29578f;
                transform().setRotation(a);
            }
            Vec2 offset{0, yOffset};
            if (localOffset) {
                // At 90° a yOffset of 2 becomes (−2, 0).
                const float theta = transform().localRotation() * (3.14159265f / 180.0f);
                offset = {-std::sin(theta) * yOffset, std::cos(theta) * yOffset};
            }
            const Transform& c = controller->transform();
            const Vec2 point = spline->GetPosition(index);
            const Vec2 scale = c.localScale();
            transform().setPosition(c.position() + Vec2{point.x * scale.x, point.y * scale.y} +
                                    offset);
            lastPosition = point;
        }
    }
    lastSpritePointCount = n;
}

void NodeAttach::visit(Fields& f) {
    f("spriteShapeController", spriteShapeController);
    f("index", index);
    f("useNormals", useNormals);
    f("runtimeUpdate", runtimeUpdate);
    f("yOffset", yOffset);
    f("localOffset", localOffset);
    f("lastSpritePointCount", lastSpritePointCount);
    f("lastPosition", lastPosition);
}

}  // namespace village
