#include "platform/base/random.h"

namespace village {

// The standard distributions differ between library versions; these keep a seed's sequence the
// same wherever the game is built.
int SeededRandom::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(engine_() % span));
}

float SeededRandom::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const double unit = static_cast<double>(engine_() >> 11) / static_cast<double>(1ULL << 53);
    return static_cast<float>(minInclusive + unit * (maxInclusive - minInclusive));
}

}  // namespace village
