// --now: the device clock from a written local time, running on with the run's clock.
#include "app/sim/start_clock.h"

#include <gtest/gtest.h>

namespace village {
namespace {

// The clock takes its elapsed time in microseconds, hence the factor of a million. Text that does
// not parse is recorded as a failure and the clock starts from 0, so the remaining checks still
// run.
LocalTime at(const char* text, std::int64_t elapsedSeconds = 0) {
    std::string error;
    const auto start = parseStartTime(text, &error);
    EXPECT_TRUE(start) << text << ": " << error;
    return StartedClock(start.value_or(0), [elapsedSeconds] { return elapsedSeconds * 1'000'000; })
        .now();
}

TEST(StartClock, DaysOfTheYearAndTheTimeRunOnAcrossMidnightAndTheYear) {
    struct Case {
        const char* text;
        std::int64_t elapsed;
        // The day counts from 1: 9 February is 31 + 9 = 40. An hour after 23:00 on 29 February
        // 2024 is 1 March, day 31 + 29 + 1 = 61. Two days and 30 seconds after 1 March 2026, day
        // 60, is day 62.
        int day, hour, minute, second;
    } cases[] = {
        {"2026-02-09T13:05:09", 0, 40, 13, 5, 9},
        {"2026-12-31T23:59:59", 0, 365, 23, 59, 59},
        {"2026-12-31T23:59:59", 1, 1, 0, 0, 0},  // a new year
        {"2024-12-31T12:00:00", 0, 366, 12, 0, 0},  // a leap year's last day
        {"2024-02-29T23:00:00", 3600, 61, 0, 0, 0},
        {"2026-03-01T10:00:00", 86400 * 2 + 30, 62, 10, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LocalTime t = at(c.text, c.elapsed);
        EXPECT_EQ(t.dayOfYear, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
    }
}

TEST(StartClock, AnythingButAWholeLocalTimeIsRefused) {
    // Right shape alone is not enough: 2025 has no 29 February, April has no 31st, and hour 24 and
    // second 61 are out of range. Each message must show the expected form.
    for (const char* bad : {"", "2026-02-09", "2026-02-09 13:05:09", "2026-13-01T00:00:00",
                            "2025-02-29T00:00:00", "2026-04-31T00:00:00", "2026-02-09T24:00:00",
                            "2026-02-09T12:60:00", "2026-02-09T12:00:61", "2026-0a-09T12:00:00",
                            "1969-12-31T23:59:59", "+2026-02-09T13:05"}) {
        std::string error;
        EXPECT_FALSE(parseStartTime(bad, &error)) << bad;
        EXPECT_NE(error.find("YYYY-MM-DDTHH:MM:SS"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace village
