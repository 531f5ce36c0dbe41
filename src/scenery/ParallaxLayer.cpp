/*
 * Sets the layer from the camera's total travel since start rather than adding up frame steps, so
 * rounding errors do not build up.
 */
#include "scenery/ParallaxLayer.h"

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace village {

void ParallaxLayer::start() {
    // With no main camera the reference already held is kept.
    if (Camera* c = Camera::main(scene())) cameraTransform = &c->gameObject();
    if (GameObject* cam = cameraTransform.get()) startCameraPos = cam->transform().position();
    startPos = transform().position();
}

void ParallaxLayer::lateUpdate() {
    GameObject* cam = cameraTransform.get();
    if (!cam) return;
    // With multiplier 0.5, a camera 10 units right of its start puts the layer 5 units right of
    // its own.
    const Vec2 d = cam->transform().position() - startCameraPos;
    if (horizontalOnly)
        transform().setPosition({startPos.x + multiplier * d.x, startPos.y});
    else
        transform().setPosition(startPos + d * multiplier);
}

void ParallaxLayer::visit(Fields& f) {
    f("multiplier", multiplier);
    f("horizontalOnly", horizontalOnly);
    f("cameraTransform", cameraTransform);
    f("startCameraPos", startCameraPos);
    f("startPos", startPos);
}

}  // namespace village
