// How long a remote call may take to log on, and when the call on the line runs out of it.
#pragma once

#include <chrono>
#include <optional>

#include "platform/clock.h"

namespace virl {

struct LogonLimit {
  // VIRL_LOGON_LIMIT in seconds; zero turns the limit off.
  std::chrono::seconds limit{300};
  // Set from the answer until the caller is known; empty otherwise.
  std::optional<Instant> deadline;
};

}  // namespace virl
