/*
 * Checks the wait loop against a simulated clock, where a pause jumps virtual time forward at once
 * instead of sleeping. Each test in the fixture attaches a schedule to the waiter. The waiter runs
 * the schedule's due events in time order, and stops at the end of a pause or when a wait's
 * condition comes true. Further tests check the BIOS tick count and weekday arithmetic taken from
 * that clock.
 */
#include "platform/waiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/schedule.h"

namespace virl {
namespace {

// The test dates show the field order: year, month, day, weekday (0 is Sunday), hour, minute, then
// two zeroed fields. So this is 23:55 on Saturday 9 May.
constexpr DateTime kEvening{1992, 5, 9, 6, 23, 55, 0, 0};

struct SimulatedWait : ::testing::Test {
  SimulatedClock clock{kEvening};
  Waiter waiter{clock};
  Schedule schedule;
  SimulatedWait() { waiter.Attach(schedule); }
};

TEST_F(SimulatedWait, SixVirtualMinutesPassAtOnce) {
  const auto real_start = std::chrono::steady_clock::now();
  const Instant start = clock.Now();
  waiter.Pause(std::chrono::minutes{6});
  EXPECT_EQ(clock.Now() - start, std::chrono::minutes{6});
  EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds{1});
  const DateTime now = clock.LocalNow();
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 1);
  EXPECT_EQ(now.day, 10);     // the pause ran across midnight
  EXPECT_EQ(now.weekday, 0);  // 10 May 1992 was a Sunday
}

TEST_F(SimulatedWait, EventsBeforeTheDeadlineArriveInOrderAtTheirTimes) {
  const Instant start = clock.Now();
  std::vector<std::string> seen;
  auto note = [&](std::string name) {
    return [&, name] {
      const auto at = std::chrono::duration_cast<std::chrono::seconds>(clock.Now() - start);
      seen.push_back(name + "@" + std::to_string(at.count()));
    };
  };
  schedule.At(start + std::chrono::seconds{5}, note("c"));
  schedule.At(start + std::chrono::seconds{1}, note("a"));
  schedule.At(start + std::chrono::seconds{3}, note("b1"));
  schedule.At(start + std::chrono::seconds{3}, note("b2"));
  // The 90-second event falls beyond the 60-second pause, so it stays in the schedule. That is why
  // the size is still 1 afterwards.
  schedule.At(start + std::chrono::seconds{90}, note("late"));
  waiter.Pause(std::chrono::seconds{60});
  EXPECT_EQ(seen, (std::vector<std::string>{"a@1", "b1@3", "b2@3", "c@5"}));
  EXPECT_EQ(clock.Now() - start, std::chrono::seconds{60});
  EXPECT_EQ(schedule.size(), 1u);
}

TEST_F(SimulatedWait, AWaitEndsWhenItsConditionComesTrue) {
  const Instant start = clock.Now();
  bool arrived = false;
  schedule.At(start + std::chrono::milliseconds{2500}, [&] { arrived = true; });
  EXPECT_TRUE(waiter.WaitFor(std::chrono::seconds{10}, [&] { return arrived; }));
  EXPECT_EQ(clock.Now() - start, std::chrono::milliseconds{2500});
  // A wait whose condition never comes true still uses all of its virtual time, so the clock ends
  // 2 s further on, at 4500 ms.
  EXPECT_FALSE(waiter.WaitFor(std::chrono::seconds{2}, [] { return false; }));
  EXPECT_EQ(clock.Now() - start, std::chrono::milliseconds{4500});
}

TEST_F(SimulatedWait, AnEventMayScheduleAnotherThatIsAlreadyDue) {
  const Instant start = clock.Now();
  int fired = 0;
  schedule.At(start + std::chrono::seconds{1}, [&] {
    ++fired;
    // An event added for the current instant runs within the same pause and is not left for a
    // later one.
    schedule.At(clock.Now(), [&] { ++fired; });
  });
  waiter.Pause(std::chrono::seconds{2});
  EXPECT_EQ(fired, 2);
}

TEST(SimulatedWaitDeathTest, WaitingForeverWithNothingScheduledIsReported) {
  SimulatedClock clock{kEvening};
  Waiter waiter{clock};
  // With no deadline and nothing scheduled, the waiter ends the process rather than hang the test.
  EXPECT_DEATH(waiter.WaitUntil(Waiter::kForever, [] { return false; }), "waits forever");
}

TEST(BiosTicks, CountFromMidnightAtAboutEighteenASecond) {
  SimulatedClock clock{DateTime{1992, 5, 9, 6, 0, 0, 0, 0}};
  EXPECT_EQ(BiosTickCount(clock), 0u);
  clock.Advance(std::chrono::hours{1});
  EXPECT_EQ(BiosTickCount(clock), 65543u);  // 3600 s x 18.2065 Hz
  clock.Advance(std::chrono::hours{23});
  // The count wraps to zero at midnight, 24 hours after the start.
  EXPECT_EQ(BiosTickCount(clock), 0u);
}

TEST(Weekdays, KnownDates) {
  EXPECT_EQ(WeekdayOf(1976, 2, 29), 0);
  EXPECT_EQ(WeekdayOf(2000, 1, 1), 6);
  EXPECT_EQ(WeekdayOf(2026, 12, 12), 6);
}

}  // namespace
}  // namespace virl
