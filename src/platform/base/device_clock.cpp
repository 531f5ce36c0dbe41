/*
 * Reads the system time as local time, shifting tm's zero-based day and 1900-based year to
 * LocalTime's numbering.
 */
#include "platform/base/device_clock.h"

#include <ctime>

namespace village {

LocalTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return LocalTime{local.tm_yday + 1, local.tm_hour, local.tm_min, local.tm_sec,
                     local.tm_year + 1900};
}

}  // namespace village
