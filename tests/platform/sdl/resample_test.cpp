/*
 * Checks the length and sample values of a clip resampled by a pitch factor, and that an unusable
 * factor returns the clip unchanged.
 */
#include "platform/sdl/resample.h"

#include <gtest/gtest.h>

#include <cmath>

namespace village {
namespace {

TEST(ResampleTest, HigherPitchIsShorterAndKeepsTheWaveform) {
    // 1001 samples span 1000 steps: pitch 2 gives 1000 / 2 + 1 = 501 samples, pitch 0.5 gives
    // 2001.
    std::vector<std::int16_t> ramp(1001);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i * 10);
    const auto up = resample(ramp, 2);
    ASSERT_EQ(up.size(), 501u);
    EXPECT_EQ(up[100], 2000);  // every second sample
    const auto down = resample(ramp, 0.5f);
    ASSERT_EQ(down.size(), 2001u);
    EXPECT_EQ(down[1], 5);  // halfway between the first two samples
    EXPECT_EQ(down.back(), 10000);
}

TEST(ResampleTest, UnusablePitchPlaysAsSynthesized) {
    const std::vector<std::int16_t> clip{1, -2, 3};
    for (float pitch : {1.0f, 0.0f, -1.0f, NAN, INFINITY}) EXPECT_EQ(resample(clip, pitch), clip);
    EXPECT_TRUE(resample({}, 1.5f).empty());
}

}  // namespace
}  // namespace village
