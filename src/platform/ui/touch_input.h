#pragma once
// The fingers on the screen, as the game reads them each frame: how many, and for each its
// position, its movement since the last frame and its phase. The window feeds it (a mouse drives
// the first touch); scripts and tests may feed it too. One device has one screen, so there is one
// touch state per process.
//
// Positions are reference pixels (1920 × 1080 layout, origin top left, y down), so a drag covers
// the same distance on every window size.

#include <vector>

#include "platform/base/vec2.h"

namespace village {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
    bool onInterface = false;  // came down on a button or the joystick: the field is not dragged
};

class TouchInput {
  public:
    static TouchInput& device();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The i-th finger down, oldest first; a default touch when out of range.
    Touch getTouch(int i) const;

    // Called once a frame before the new events: lifted fingers leave, the others stand still.
    void beginFrame();
    void press(long long finger, Vec2 position);
    void move(long long finger, Vec2 position);
    void release(long long finger, Vec2 position, bool canceled = false);
    // The finger came down on the interface (a button, the joystick); it stays so until it lifts.
    void holdForInterface(long long finger);
    void clear() { touches_.clear(); }

  private:
    Touch* find(long long finger);
    std::vector<Touch> touches_;
};

}  // namespace village
