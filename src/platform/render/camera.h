#pragma once
// The view onto the field: centred on its object, `orthographicSize` world units from the centre
// to the top edge, as wide as the screen's proportions make it.

#include "platform/scene/behaviour.h"

namespace village {

class Scene;

class Camera : public Behaviour {
    VILLAGE_BEHAVIOUR(Camera)
  public:
    float orthographicSize = 5;
    Color backgroundColor{0.45f, 0.7f, 0.9f, 1};

    // The camera of an object tagged "MainCamera", else the first shown camera; null if none.
    static Camera* main(const Scene& scene);

    // A pixel of a screen of the given size (y down from the top) as a point of the world.
    Vec2 screenToWorld(Vec2 pixel, float screenWidth, float screenHeight) const;
    Vec2 worldToScreen(Vec2 world, float screenWidth, float screenHeight) const;

    void visit(Fields& f) override {
        f("orthographicSize", orthographicSize);
        f("backgroundColor", backgroundColor);
    }
};

}  // namespace village
