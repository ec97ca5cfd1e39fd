#include "platform/waiter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace virl {

void Waiter::Attach(WaitSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
    sources_.push_back(&source);
  }
}

void Waiter::Detach(WaitSource& source) {
  std::erase(sources_, &source);
}

bool Waiter::WaitUntil(Instant deadline, const std::function<bool()>& done) {
  for (;;) {
    if (done()) return true;
    const Instant now = Now();
    if (now >= deadline) return false;
    Instant wake = deadline;
    for (const WaitSource* source : sources_) {
      if (auto when = source->NextDeadline()) wake = std::min(wake, *when);
    }
    RunRound(wake, true);
  }
}

void Waiter::Pause(Duration length) {
  WaitUntil(Now() + length, [] { return false; });
}

void Waiter::PollOnce() {
  RunRound(Now(), false);
}

void Waiter::RunRound(Instant wake, bool may_sleep) {
  fds_.clear();
  fd_counts_.clear();
  for (WaitSource* source : sources_) {
    const std::size_t before = fds_.size();
    source->CollectPollFds(fds_);
    fd_counts_.push_back(fds_.size() - before);
  }

  const Instant now = Now();
  const bool real_time =
      !clock_.IsSimulated() ||
      std::any_of(sources_.begin(), sources_.end(),
                  [](const WaitSource* source) { return source->FollowsRealTime(); });
  const auto slept_from = std::chrono::steady_clock::now();
  int timeout_ms = 0;
  if (may_sleep && wake > now && real_time) {
    if (wake == kForever) {
      timeout_ms = -1;
    } else {
      // Round up so a deadline is never woken for a fraction of a millisecond early.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
      timeout_ms = static_cast<int>(std::min<long long>(ms, INT_MAX));
    }
  }

  int ready = poll(fds_.data(), fds_.size(), timeout_ms);
  if (ready < 0) {
    if (errno != EINTR) {
      std::perror("poll");
      std::abort();
    }
    ready = 0;
    for (pollfd& fd : fds_)
      fd.revents = 0;
  }

  if (clock_.IsSimulated() && real_time) {
    // The host's time passed while a child ran: the simulated clock moves by as much.
    const Instant moved = now + (std::chrono::steady_clock::now() - slept_from);
    static_cast<SimulatedClock&>(clock_).AdvanceTo(std::min(moved, std::max(wake, now)));
  } else if (clock_.IsSimulated() && may_sleep && ready == 0 && wake > now) {
    if (wake == kForever) {
      // Nothing can ever happen: a test forgot to schedule what the board waits for.
      std::fputs("simulated clock: the board waits forever with nothing scheduled\n", stderr);
      std::abort();
    }
    static_cast<SimulatedClock&>(clock_).AdvanceTo(wake);
  }

  // A source may attach or detach others while it runs: work on a snapshot and skip any
  // source that has left in the meantime.
  const std::vector<WaitSource*> snapshot = sources_;
  const Instant serviced_at = Now();
  std::size_t offset = 0;
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    const std::span<const pollfd> mine(fds_.data() + offset, fd_counts_[i]);
    offset += fd_counts_[i];
    if (std::find(sources_.begin(), sources_.end(), snapshot[i]) == sources_.end()) continue;
    snapshot[i]->Service(mine, serviced_at);
  }
}

}  // namespace virl
