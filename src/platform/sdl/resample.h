#pragma once
// Pitch by resampling: a clip played `pitch` times faster is the clip read `pitch` samples per
// output sample, linearly interpolated, so it is 1 / pitch as long and sounds that much higher.

#include <cstdint>
#include <vector>

namespace village {

// The samples as they sound at `pitch` (non-positive or non-finite plays at 1: a plain copy).
std::vector<std::int16_t> resample(const std::vector<std::int16_t>& samples, float pitch);

}  // namespace village
