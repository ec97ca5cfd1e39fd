// The one way the board waits. Every pause, key wait and "wait for the line" sleeps here in
// poll() with a deadline, and wakes early when one of the attached sources has something.
// Sources do their work (the UART's interrupt, the console's keys, a scripted caller's next
// step) inside the wait, on the board's own thread. Under a simulated clock the waiter jumps
// straight to the next deadline instead of sleeping.
#pragma once

#include <poll.h>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/clock.h"

namespace virl {

class WaitSource {
 public:
  virtual ~WaitSource() = default;
  // Descriptors to watch while sleeping; none is fine.
  virtual void CollectPollFds(std::vector<pollfd>& fds) { (void)fds; }
  // The latest instant to sleep until before this source must run again; none: no limit.
  virtual std::optional<Instant> NextDeadline() const { return std::nullopt; }
  // Does whatever is due. `ready` holds, in order, the descriptors this source gave with
  // their revents filled in.
  virtual void Service(std::span<const pollfd> ready, Instant now) = 0;
  // True while this source waits on something outside the process that runs in real time
  // (a child program): a simulated clock then sleeps and moves with the host's instead of
  // jumping ahead.
  virtual bool FollowsRealTime() const { return false; }
};

class Waiter {
 public:
  explicit Waiter(Clock& clock) : clock_(clock) {}
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  Clock& clock() const { return clock_; }
  Instant Now() const { return clock_.Now(); }

  void Attach(WaitSource& source);
  void Detach(WaitSource& source);

  // Sleeps until `done()` holds or `deadline` passes, servicing the sources as things arrive.
  // Returns the last value of `done()`.
  bool WaitUntil(Instant deadline, const std::function<bool()>& done);
  bool WaitFor(Duration timeout, const std::function<bool()>& done) {
    return WaitUntil(Now() + timeout, done);
  }
  // A plain pause: the sources keep being serviced, nothing ends it early.
  void Pause(Duration length);
  // Services whatever is ready right now, without sleeping.
  void PollOnce();

  static constexpr Instant kForever = Instant::max();

 private:
  // One round: sleep at most until `wake` (or jump there, simulated), then service.
  void RunRound(Instant wake, bool may_sleep);

  Clock& clock_;
  std::vector<WaitSource*> sources_;
  std::vector<pollfd> fds_;
  std::vector<std::size_t> fd_counts_;
};

}  // namespace virl
