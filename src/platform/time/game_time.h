#pragma once
// The game's clocks. Everything counts in whole microseconds so that waits land on the frame they
// should: summing 0.1 s in floats makes a 0.5 s wait fire a frame late.
//
//   scaled clock  — play time; runs at `timeScale` (1.5 in normal play, 0 while a menu pauses it)
//   real clock    — the wall clock of the device; pause and speed-ups do not touch it
//   fixed step    — 0.02 s of scaled time; physics and `fixedUpdate` run once per step due

#include <cstdint>

namespace village {

using Micros = std::int64_t;

constexpr Micros toMicros(double seconds) {
    return static_cast<Micros>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
}
constexpr float toSeconds(Micros us) { return static_cast<float>(static_cast<double>(us) / 1e6); }

class GameTime {
public:
    static constexpr Micros kFixedStep = 20'000;
    // Frames longer than this (a debugger stop, a slow load) count as this long for play time.
    static constexpr Micros kMaxFrame = 333'333;

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    // Scaled seconds of this frame, or of one fixed step while fixed steps run.
    float deltaTime() const { return inFixedStep_ ? toSeconds(kFixedStep) : toSeconds(scaledDelta_); }
    float unscaledDeltaTime() const { return toSeconds(realDelta_); }
    float fixedDeltaTime() const { return toSeconds(kFixedStep); }
    float time() const { return toSeconds(scaledNow_); }
    float realtimeSinceStartup() const { return toSeconds(realNow_); }

    Micros scaledMicros() const { return scaledNow_; }
    Micros realMicros() const { return realNow_; }
    Micros scaledDeltaMicros() const { return scaledDelta_; }
    std::int64_t frameCount() const { return frame_; }

    // Called once at the start of each frame with the real time that passed since the last one.
    void beginFrame(Micros realDelta);
    // How many fixed steps this frame owes; each one is taken from the accumulator.
    int takeFixedSteps();
    void setInFixedStep(bool in) { inFixedStep_ = in; }

private:
    float timeScale_ = 1.0f;
    Micros scaledNow_ = 0;
    Micros realNow_ = 0;
    Micros scaledDelta_ = 0;
    Micros realDelta_ = 0;
    Micros fixedAccumulator_ = 0;
    std::int64_t frame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace village
