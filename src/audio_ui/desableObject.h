#pragma once
// Far scenery switched off: each frame, every listed object is shown only while it is less than
// `distance` away from the camera along x.

#include <vector>

#include "platform/scene/behaviour.h"

namespace village {

class desableObject : public Behaviour {
    VILLAGE_BEHAVIOUR(desableObject)
  public:
    float distance = 0;  // world units
    Ref<GameObject> cam;
    std::vector<Ref<GameObject>> objects;

    void update() override;
    void visit(Fields& f) override;
};

}  // namespace village
