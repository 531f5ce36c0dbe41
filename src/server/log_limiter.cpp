/*
 * Counts lines per window; a window opens at the first call a second or more after the previous
 * one opened, and the held-back count outlives it.
 */
#include "server/log_limiter.h"

namespace village {

bool LogLimiter::allow(std::int64_t nowMs, std::string& text) {
    if (nowMs - windowStartMs_ >= 1000) {
        windowStartMs_ = nowMs;
        linesInWindow_ = 0;
    }
    if (linesInWindow_ >= linesPerSecond_) {
        ++suppressed_;
        return false;
    }
    ++linesInWindow_;
    if (suppressed_ > 0) {
        text += " (" + std::to_string(suppressed_) + " more not logged)";
        suppressed_ = 0;
    }
    return true;
}

}  // namespace village
