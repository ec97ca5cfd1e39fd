// The guard against peers that ring again and again: its setting, the count of short calls
// per address within the window, the block and its end, and the bounded table.
#include "platform/hammer_guard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace virl {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

TEST(HammerSetting, ReadsOnOffAndCallsWindowBlock) {
  const struct {
    const char* value;
    int calls;  // -1: not a valid value
    long window_s;
    long block_s;
  } cases[] = {
      {"on", 5, 60, 300},        {"off", 0, 60, 300},      {"0", 0, 60, 300},
      {"3/10/60", 3, 10, 60},    {"1/1/86400", 1, 1, 86400}, {"", -1, 0, 0},
      {"5", -1, 0, 0},           {"5/60", -1, 0, 0},       {"0/60/300", -1, 0, 0},
      {"5/0/300", -1, 0, 0},     {"5/60/0", -1, 0, 0},     {"a/b/c", -1, 0, 0},
      {"5/60/300/1", -1, 0, 0},  {"5/60/300 ", -1, 0, 0},  {"ON", -1, 0, 0},
      {"5/86401/300", -1, 0, 0},
  };
  for (const auto& c : cases) {
    const auto settings = ParseHammerSetting(c.value);
    if (c.calls < 0) {
      EXPECT_FALSE(settings.has_value()) << c.value;
      continue;
    }
    ASSERT_TRUE(settings.has_value()) << c.value;
    EXPECT_EQ(settings->calls, c.calls) << c.value;
    EXPECT_EQ(settings->enabled(), c.calls > 0) << c.value;
    if (c.calls > 0) {
      EXPECT_EQ(settings->window, seconds(c.window_s)) << c.value;
      EXPECT_EQ(settings->block, seconds(c.block_s)) << c.value;
    }
  }
}

TEST(HammerSetting, UnsetOrUnusableKeepsTheDefaults) {
  EXPECT_EQ(ReadHammerSetting(FixedEnvironment({})).calls, 5);
  EXPECT_EQ(ReadHammerSetting(FixedEnvironment({{"VIRL_HAMMER", "lots"}})).calls, 5);
  EXPECT_FALSE(ReadHammerSetting(FixedEnvironment({{"VIRL_HAMMER", "off"}})).enabled());
}

class HammerGuardTest : public ::testing::Test {
 protected:
  // A call from `address` that starts now and lasts `length`; the clock moves past it.
  void Ring(const std::string& address, Duration length = seconds(1)) {
    guard.CallEnded(address, now, now + length);
    now += length;
  }

  Instant now{std::chrono::hours(1000)};
  HammerGuard guard{HammerSettings{}};
};

TEST_F(HammerGuardTest, FiveShortCallsInAMinuteGetTheBusyNoticeForFiveMinutes) {
  for (int i = 0; i < 4; ++i) {
    Ring("192.0.2.7");
    now += seconds(5);
    EXPECT_FALSE(guard.Blocked("192.0.2.7", now)) << "call " << i + 1;
  }
  Ring("192.0.2.7");
  EXPECT_TRUE(guard.Blocked("192.0.2.7", now));
  EXPECT_FALSE(guard.Blocked("192.0.2.8", now)) << "only that address";
  EXPECT_TRUE(guard.Blocked("192.0.2.7", now + minutes(5) - seconds(1)));
  EXPECT_FALSE(guard.Blocked("192.0.2.7", now + minutes(5)));
  // Served its time: it is counted afresh, one call is not enough again.
  now += minutes(5);
  Ring("192.0.2.7");
  EXPECT_FALSE(guard.Blocked("192.0.2.7", now));
}

TEST_F(HammerGuardTest, CallsThatStayOrSpreadOutAreNotCounted) {
  for (int i = 0; i < 20; ++i)
    Ring("192.0.2.7", HammerGuard::kShortCall);
  EXPECT_FALSE(guard.Blocked("192.0.2.7", now)) << "calls of 20 seconds are callers";
  for (int i = 0; i < 20; ++i) {
    Ring("192.0.2.9");
    now += seconds(15);  // four in a minute, never five
  }
  EXPECT_FALSE(guard.Blocked("192.0.2.9", now));
}

TEST_F(HammerGuardTest, OffBlocksNobody) {
  guard.set_settings(HammerSettings{.calls = 0});
  for (int i = 0; i < 50; ++i)
    Ring("192.0.2.7");
  EXPECT_FALSE(guard.Blocked("192.0.2.7", now));
  EXPECT_EQ(guard.addresses(), 0u);
}

TEST_F(HammerGuardTest, TheTableStaysBoundedAndKeepsTheBlockedAddresses) {
  for (int i = 0; i < 5; ++i)
    Ring("198.51.100.1");
  ASSERT_TRUE(guard.Blocked("198.51.100.1", now));
  // A spray of addresses, each ringing once, faster than the window forgets them.
  for (int i = 0; i < 5000; ++i) {
    guard.CallEnded("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), now,
                    now + std::chrono::milliseconds(10));
    now += std::chrono::milliseconds(10);
    ASSERT_LE(guard.addresses(), HammerGuard::kMaxAddresses);
  }
  EXPECT_TRUE(guard.Blocked("198.51.100.1", now));
  // Once the window has passed, old entries make room before anything else goes.
  now += minutes(2);
  Ring("203.0.113.5");
  EXPECT_LE(guard.addresses(), 2u);
}

}  // namespace
}  // namespace virl
