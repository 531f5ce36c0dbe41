#pragma once
// Pins an object to one point of a sprite-shape spline (a bush on the ground line), optionally
// turned along the curve and lifted by `yOffset`. When points are added or removed before the
// followed one, it keeps following the same point.

#include "platform/scene/behaviour.h"

namespace village {

class SpriteShapeController;
struct Spline;

class NodeAttach : public Behaviour {
    VILLAGE_BEHAVIOUR(NodeAttach)
  public:
    Ref<SpriteShapeController> spriteShapeController;
    int index = 0;
    bool useNormals = false;
    bool runtimeUpdate = true;
    float yOffset = 0;
    bool localOffset = false;
    int lastSpritePointCount = 0;
    Vec2 lastPosition;

    void awake() override;
    void update() override;
    void visit(Fields& f) override;

  private:
    const Spline* spline = nullptr;
};

}  // namespace village
