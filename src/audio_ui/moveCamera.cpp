#include "audio_ui/moveCamera.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/ui/touch_input.h"

namespace village {

void moveCamera::update() {
    GameObject* cam = Camera.get();
    const TouchInput& touches = TouchInput::device();
    if (!cam || touches.touchCount() < 1) return;
    const Touch first = touches.getTouch(0);
    // A finger that came down on a button or the joystick is steering, not looking around.
    if (first.phase != TouchPhase::Moved || first.onInterface) return;
    const Vec2 p = cam->transform().position();
    float x = p.x - first.deltaPosition.x / kPixelsPerUnit;
    // A drag stops at the bound it heads for; one that heads back from beyond it is let through.
    if (x > p.x) x = std::min(x, std::max(kRightBound, p.x));
    if (x < p.x) x = std::max(x, std::min(kLeftBound, p.x));
    cam->transform().setPosition({x, p.y});
}

}  // namespace village
