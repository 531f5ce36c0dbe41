/*
 * Compares each listed object's x with the camera's once a frame and calls setActive only when the
 * state has to change.
 */
#include "audio_ui/desableObject.h"

#include <cmath>

#include "platform/scene/game_object.h"

namespace village {

void desableObject::update() {
    GameObject* camera = cam.get();
    if (!camera) return;
    const float x = camera->transform().position().x;
    for (const Ref<GameObject>& o : objects) {
        GameObject* obj = o.get();
        if (!obj) continue;
        // With distance 10 and the camera at 5, objects strictly between -5 and 15 are shown.
        const bool near = std::abs(obj->transform().position().x - x) < distance;
        if (obj->activeSelf() != near) obj->setActive(near);
    }
}

void desableObject::visit(Fields& f) {
    f("distance", distance);
    f("cam", cam);
    f("objects", objects);
}

}  // namespace village
