/*
 * Runs a device clock from a chosen local time. parseStartTime turns the text into seconds since
 * 1970, and StartedClock adds the elapsed time and splits the sum into a day of the year and a
 * time of day. No time zone is applied on either way.
 */
#include "app/sim/start_clock.h"

#include <charconv>

namespace village {
namespace {

bool leap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(std::int64_t y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to y-m-d (proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 1970-01-01 the year becomes 1969, `doy` is 306 and `doe` 135080, and the sum comes to 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The number in its year, 1 to 366, of the day `z` days after 1970-01-01.
int dayOfYearOf(std::int64_t z) {
    const std::int64_t shifted = z + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t doe = shifted - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);  // counted from 1 March
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t year = yoe + era * 400 + (mp >= 10);
    return static_cast<int>(z - daysFromCivil(year, 1, 1)) + 1;
}

bool field(const std::string& text, std::size_t at, std::size_t width, int* out) {
    const char* begin = text.data() + at;
    // from_chars would accept a minus sign, so each character is checked first. The caller
    // guarantees that the text is long enough.
    for (std::size_t i = 0; i < width; ++i)
        if (begin[i] < '0' || begin[i] > '9') return false;
    return std::from_chars(begin, begin + width, *out).ec == std::errc();
}

}  // namespace

std::optional<std::int64_t> parseStartTime(const std::string& text, std::string* error) {
    auto fail = [&]() -> std::optional<std::int64_t> {
        if (error) *error = "--now wants a local time YYYY-MM-DDTHH:MM:SS, not '" + text + "'";
        return std::nullopt;
    };
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return fail();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!field(text, 0, 4, &y) || !field(text, 5, 2, &mo) || !field(text, 8, 2, &d) ||
        !field(text, 11, 2, &h) || !field(text, 14, 2, &mi) || !field(text, 17, 2, &s))
        return fail();
    // The month is tested before daysIn, which uses it as a table index.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > daysIn(y, mo) || h > 23 || mi > 59 || s > 59)
        return fail();
    return daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

StartedClock::StartedClock(std::int64_t startSeconds, std::function<std::int64_t()> elapsedMicros)
    : start_(startSeconds), elapsed_(std::move(elapsedMicros)) {}

LocalTime StartedClock::now() const {
    const std::int64_t t = start_ + (elapsed_ ? elapsed_() / 1'000'000 : 0);
    // Rounds down for times before 1970 too: t = -1 gives day -1 and 86399 seconds into it, which
    // is 23:59:59.
    const std::int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const std::int64_t inDay = t - days * 86400;
    LocalTime out;
    out.dayOfYear = dayOfYearOf(days);
    out.hour = static_cast<int>(inDay / 3600);
    out.minute = static_cast<int>(inDay / 60 % 60);
    out.second = static_cast<int>(inDay % 60);
    return out;
}

}  // namespace village
