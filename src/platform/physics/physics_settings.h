#pragma once
// Project-wide physics settings, kept in one place.

#include "platform/base/vec2.h"

namespace village {

// Units per second squared, downward. The projectile launch formula assumes exactly this value.
inline constexpr Vec2 kWorldGravity{0, -9.87f};

}  // namespace village
