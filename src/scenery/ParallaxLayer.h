#pragma once
// A background layer that follows the camera by `multiplier` of its travel: 0 stays with the
// world, 1 moves with the camera, in between looks far away.

#include "platform/scene/behaviour.h"

namespace village {

class ParallaxLayer : public Behaviour {
    VILLAGE_BEHAVIOUR(ParallaxLayer)
  public:
    float multiplier = 0;
    bool horizontalOnly = true;
    Ref<GameObject> cameraTransform;  // the main camera's object, taken at start
    Vec2 startCameraPos;
    Vec2 startPos;

    void start() override;
    void lateUpdate() override;
    void visit(Fields& f) override;
};

}  // namespace village
