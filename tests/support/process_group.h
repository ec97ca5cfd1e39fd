// Whether a child's process group is gone. A group's end has no descriptor to wait on, so
// this looks again every few milliseconds up to a deadline; only tests of real child
// programs use it.
#pragma once

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace virl::testing {

// True once no process of `group` is left, false when some still is after `patience`.
inline bool GroupGone(pid_t group,
                      std::chrono::steady_clock::duration patience = std::chrono::seconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (killpg(group, 0) != 0 && errno == ESRCH) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace virl::testing
