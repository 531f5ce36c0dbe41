/*
 * Keeps the list of touches that the game reads each frame. beginFrame must run before the frame's
 * events: it drops the touches that ended and resets the rest, then press, move and release write
 * new phases and movement onto them by finger id.
 */
#include "platform/ui/touch_input.h"

#include <algorithm>

namespace village {

TouchInput& TouchInput::device() {
    static TouchInput input;
    return input;
}

Touch TouchInput::getTouch(int i) const {
    if (i < 0 || i >= touchCount()) return {};
    return touches_[static_cast<std::size_t>(i)];
}

void TouchInput::beginFrame() {
    // A lifted finger stays listed until here, so readers get to see its Ended or Canceled phase.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

Touch* TouchInput::find(long long finger) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [finger](const Touch& t) { return t.fingerId == finger; });
    return it == touches_.end() ? nullptr : &*it;
}

void TouchInput::press(long long finger, Vec2 position) {
    if (Touch* t = find(finger)) {
        // A finger that comes down again within one frame starts over.
        *t = Touch{finger, position, {}, TouchPhase::Began};
        return;
    }
    touches_.push_back(Touch{finger, position, {}, TouchPhase::Began});
}

void TouchInput::move(long long finger, Vec2 position) {
    Touch* t = find(finger);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    // Adds up, since several moves may arrive in one frame: 3 and then 4 to the right give 7.
    t->deltaPosition += position - t->position;
    t->position = position;
    // A finger that lands and moves in the same frame stays Began, or readers would miss the
    // press.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void TouchInput::holdForInterface(long long finger) {
    if (Touch* t = find(finger)) t->onInterface = true;
}

void TouchInput::release(long long finger, Vec2 position, bool canceled) {
    Touch* t = find(finger);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

}  // namespace village
