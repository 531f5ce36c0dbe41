#pragma once
// Keeps a flood of refusals from becoming a flood of log lines: a few lines a second, then a
// count of those held back, given with the next line that is written.

#include <cstdint>
#include <string>

namespace village {

class LogLimiter {
  public:
    explicit LogLimiter(int linesPerSecond = 5) : linesPerSecond_(linesPerSecond) {}

    // True when a line may be written at `nowMs`; `text` then gets the count of lines held
    // back since the last one written, if any.
    bool allow(std::int64_t nowMs, std::string& text);

  private:
    int linesPerSecond_;
    std::int64_t windowStartMs_ = -1'000'000;
    int linesInWindow_ = 0;
    std::int64_t suppressed_ = 0;
};

}  // namespace village
