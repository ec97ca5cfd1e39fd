// The board's sense of time: a monotonic instant for pauses and deadlines, and the local
// date and time that the DOS date and time services report. Two clocks stand behind it: the
// host's, and a simulated one for tests that jumps to the next event instead of sleeping.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace virl {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::steady_clock::time_point;

using std::chrono::milliseconds;
using std::chrono::seconds;

// A broken-down local date and time as DOS reports it.
struct DateTime {
  int year = 1980;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 2;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant Now() const = 0;
  virtual DateTime LocalNow() const = 0;
  // A simulated clock is moved forward by the waiter instead of being slept on.
  virtual bool IsSimulated() const = 0;
};

// The host's monotonic clock and local time zone.
class RealClock final : public Clock {
 public:
  Instant Now() const override;
  DateTime LocalNow() const override;
  bool IsSimulated() const override { return false; }
};

// Virtual time for tests: starts at a chosen local date and time and moves only when told.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(const DateTime& start);

  Instant Now() const override { return now_; }
  DateTime LocalNow() const override;
  bool IsSimulated() const override { return true; }

  // Moves time forward; an instant in the past leaves the clock where it is.
  void AdvanceTo(Instant when);
  void Advance(Duration by) { AdvanceTo(now_ + by); }

 private:
  Instant start_instant_;
  std::chrono::sys_time<Duration> start_local_;
  Instant now_;
};

// A host time stamp as a local date and time (hundredths 0).
DateTime LocalDateTimeOf(std::time_t when);

// Weekday (0 = Sunday) of a date in the proleptic Gregorian calendar.
int WeekdayOf(int year, int month, int day);

// The BIOS timer tick count (0040:006C): ticks of 1193182/65536 Hz, about 18.2 a second,
// since local midnight.
std::uint32_t BiosTickCount(const Clock& clock);

}  // namespace virl
