#pragma once
// Random numbers behind an interface so a test or `--seed` fixes the sequence.

#include <cstdint>
#include <random>

namespace village {

class Random {
public:
    virtual ~Random() = default;
    // An integer in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
    virtual int range(int minInclusive, int maxExclusive) = 0;
    // A float in [minInclusive, maxInclusive].
    virtual float range(float minInclusive, float maxInclusive) = 0;
};

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int range(int minInclusive, int maxExclusive) override;
    float range(float minInclusive, float maxInclusive) override;

private:
    std::mt19937_64 engine_;
};

}  // namespace village
