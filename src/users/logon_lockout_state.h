// The names under a logon lockout: after too many failed remote calls for one name within a
// while, that name is refused for a time. Kept for the whole run.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace virl {

struct LockoutSettings {
  int failed_calls = 3;                      // VIRL_LOCKOUT_FAILURES
  std::chrono::minutes window{60};           // VIRL_LOCKOUT_WINDOW, minutes
  std::chrono::minutes lock_time{15};        // VIRL_LOCKOUT_MINUTES
};

struct LogonLockout {
  LockoutSettings settings;
  // Per name: when its recent failed calls ended, oldest first.
  std::map<std::string, std::vector<Instant>> failures;
  std::map<std::string, Instant> locked_until;
};

}  // namespace virl
