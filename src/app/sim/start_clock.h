#pragma once
// `--now YYYY-MM-DDTHH:MM:SS`: the device clock starts at the given local time and then runs with
// the run's real-time clock (the wall clock in the window, the simulated one in village-sim), so
// a player or a test can try the reward calendar on any date.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/device_clock.h"

namespace village {

// Seconds since 1970-01-01T00:00:00 of a local time written YYYY-MM-DDTHH:MM:SS, or nullopt
// (the reason in `error`) for anything else, including impossible dates such as 2025-02-29.
std::optional<std::int64_t> parseStartTime(const std::string& text, std::string* error);

class StartedClock final : public DeviceClock {
  public:
    // `elapsedMicros` answers the real time the run has had since the clock was made.
    StartedClock(std::int64_t startSeconds, std::function<std::int64_t()> elapsedMicros);
    LocalTime now() const override;

  private:
    std::int64_t start_;
    std::function<std::int64_t()> elapsed_;
};

}  // namespace village
