/*
 * Walks the input in steps of `pitch` and blends the two samples around each position.
 */
#include "platform/sdl/resample.h"

#include <cmath>

namespace village {

std::vector<std::int16_t> resample(const std::vector<std::int16_t>& in, float pitch) {
    if (!(pitch > 0) || !std::isfinite(pitch) || pitch == 1 || in.empty()) return in;
    const double step = pitch;
    // Counts the positions up to the last sample: {0, 100, 200, 300} at 1.5 gives floor(3 / 1.5) +
    // 1 = 3, read at 0, 1.5 and 3, hence {0, 150, 300}.
    const auto count =
        static_cast<std::size_t>(std::floor(static_cast<double>(in.size() - 1) / step)) + 1;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto j = static_cast<std::size_t>(at);
        const double t = at - static_cast<double>(j);
        const double a = in[j];
        const double b = j + 1 < in.size() ? in[j + 1] : in[j];
        out[i] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
    }
    return out;
}

}  // namespace village
