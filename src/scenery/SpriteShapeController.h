#pragma once
// A shape along a spline of points (the ground line of a level), each point with its tangents.
// Scenery pins objects to its points (NodeAttach); points may be inserted or removed at run time.

#include <vector>

#include "platform/scene/behaviour.h"

namespace village {

enum class ShapeTangentMode { Linear, Continuous, Broken };

struct SplinePoint {
    Vec2 position;      // local to the controller's object
    Vec2 leftTangent;   // relative to the point
    Vec2 rightTangent;  // relative to the point
    ShapeTangentMode mode = ShapeTangentMode::Linear;
};

struct Spline {
    std::vector<SplinePoint> points;

    int GetPointCount() const { return static_cast<int>(points.size()); }
    Vec2 GetPosition(int i) const { return points[static_cast<std::size_t>(i)].position; }
    Vec2 GetLeftTangent(int i) const { return points[static_cast<std::size_t>(i)].leftTangent; }
    Vec2 GetRightTangent(int i) const { return points[static_cast<std::size_t>(i)].rightTangent; }
    ShapeTangentMode GetTangentMode(int i) const {
        return points[static_cast<std::size_t>(i)].mode;
    }
    void InsertPointAt(int i, Vec2 p) {
        points.insert(points.begin() + i, SplinePoint{p, {}, {}, ShapeTangentMode::Linear});
    }
    void RemovePointAt(int i) { points.erase(points.begin() + i); }
};

class SpriteShapeController : public Behaviour {
    VILLAGE_BEHAVIOUR(SpriteShapeController)
  public:
    Spline spline;

    void visit(Fields& f) override;
};

}  // namespace village
