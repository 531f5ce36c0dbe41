#include "scenery/SpriteShapeController.h"

namespace village {

void SpriteShapeController::visit(Fields& f) {
    // The point positions are what a dump or a copy needs; tangents travel with the copy itself.
    std::vector<Vec2> positions;
    for (const SplinePoint& p : spline.points) positions.push_back(p.position);
    f("spline.positions", positions);
    for (std::size_t i = 0; i < positions.size() && i < spline.points.size(); ++i)
        spline.points[i].position = positions[i];
}

}  // namespace village
