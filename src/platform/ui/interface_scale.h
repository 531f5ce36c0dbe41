#pragma once
// How much larger than laid out the player wants the interface drawn: 1 as laid out, up to 1.5
// (the settings screen's size). One screen, one size: it is process-wide, like the touches.

namespace village {

class InterfaceScale {
  public:
    static constexpr float kLargest = 1.5f;
    static float get();
    // Held to 1 … kLargest; not a number reads as 1.
    static void set(float factor);
};

}  // namespace village
