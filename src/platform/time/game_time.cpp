#include "platform/time/game_time.h"

#include <algorithm>
#include <cmath>

namespace village {

void GameTime::beginFrame(Micros realDelta) {
    realDelta = std::clamp<Micros>(realDelta, 0, kMaxFrame);
    ++frame_;
    realDelta_ = realDelta;
    realNow_ += realDelta;
    scaledDelta_ = static_cast<Micros>(std::llround(static_cast<double>(realDelta) * timeScale_));
    scaledNow_ += scaledDelta_;
    fixedAccumulator_ += scaledDelta_;
}

int GameTime::takeFixedSteps() {
    // At most a third of a second of steps per frame: a slow machine slows the game down rather
    // than spiralling into ever longer frames.
    constexpr int kMaxSteps = static_cast<int>(kMaxFrame * 3 / kFixedStep);
    int steps = static_cast<int>(fixedAccumulator_ / kFixedStep);
    fixedAccumulator_ -= static_cast<Micros>(steps) * kFixedStep;
    if (steps > kMaxSteps) steps = kMaxSteps;
    return steps;
}

}  // namespace village
