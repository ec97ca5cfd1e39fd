// The lockout's settings read from the environment.
#include "users/logon_lockout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace virl {
namespace {

TEST(LogonLockoutSettings, DefaultsAndWhatTheEnvironmentSets) {
  struct Case {
    std::map<std::string, std::string> environment;
    int failed_calls;
    int window;
    int lock_time;
  };
  // Each row lists only the variables it sets. Rows three and four expect the defaults 3, 60 and
  // 15 back for "0", "-4", "15m", an empty value and "99999", so each bad value falls back on its
  // own setting.
  const Case cases[] = {
      {{}, 3, 60, 15},
      {{{"VIRL_LOCKOUT_FAILURES", "5"}, {"VIRL_LOCKOUT_WINDOW", "30"},
        {"VIRL_LOCKOUT_MINUTES", "120"}},
       5, 30, 120},
      {{{"VIRL_LOCKOUT_FAILURES", "0"}, {"VIRL_LOCKOUT_WINDOW", "-4"},
        {"VIRL_LOCKOUT_MINUTES", "15m"}},
       3, 60, 15},
      {{{"VIRL_LOCKOUT_FAILURES", ""}, {"VIRL_LOCKOUT_MINUTES", "99999"}}, 3, 60, 15},
  };
  for (const Case& c : cases) {
    const LockoutSettings settings = ReadLockoutSettings(FixedEnvironment(c.environment));
    EXPECT_EQ(settings.failed_calls, c.failed_calls);
    // window and lock_time are durations compared through count(), so the expected numbers are in
    // the units of those durations.
    EXPECT_EQ(settings.window.count(), c.window);
    EXPECT_EQ(settings.lock_time.count(), c.lock_time);
  }
}

}  // namespace
}  // namespace virl
