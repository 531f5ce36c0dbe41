#pragma once
// The device's local clock, behind an interface so tests can fix the day and the hour.

namespace village {

struct LocalTime {
    int dayOfYear = 1;  // 1 to 366
    int hour = 0;
    int minute = 0;
    int second = 0;
    int year = 0;  // calendar year; 0 where the clock does not know it. Saved stamps never use it
};

class DeviceClock {
  public:
    virtual ~DeviceClock() = default;
    virtual LocalTime now() const = 0;
};

class SystemClock final : public DeviceClock {
  public:
    LocalTime now() const override;
};

class FixedClock final : public DeviceClock {
  public:
    explicit FixedClock(LocalTime t) : time(t) {}
    LocalTime now() const override { return time; }
    LocalTime time;
};

// Seconds since the start of the year on the local clock, with no year: the stamp the game saves.
inline int localStamp(const LocalTime& t) {
    return t.dayOfYear * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace village
