// Events on virtual time for tests with a hand-driven peer: the caller's keys arrive one at
// a time at a human pace, the sysop's keys land in the keyboard buffer, carrier drops.
#pragma once

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "support/test_board.h"

namespace virl::testing {

class PeerScript {
 public:
  static constexpr Duration kKeyInterval = std::chrono::milliseconds(100);

  explicit PeerScript(TestBoard& board) : t_(board), next_(board.clock().Now()) {}

  // Runs `event` `delay` after the previous one (or after now, when that has passed).
  PeerScript& Then(Duration delay, std::function<void()> event) {
    next_ = std::max(next_, t_.clock().Now()) + delay;
    t_.schedule().At(next_, std::move(event));
    return *this;
  }
  // The caller's keys, one every 100 ms: a burst would lose every key that arrives while
  // the one before it is being echoed.
  PeerScript& Type(std::string_view keys) {
    for (const char c : keys)
      Then(kKeyInterval, [this, c] { t_.peer().InjectByte(static_cast<std::uint8_t>(c)); });
    return *this;
  }
  PeerScript& SysopTypes(std::string_view keys) {
    for (const char c : keys) {
      Then(kKeyInterval,
           [this, c] { t_.machine().keyboard().PushAscii(static_cast<std::uint8_t>(c)); });
    }
    return *this;
  }
  PeerScript& SysopKey(Duration delay, std::uint8_t scan) {
    return Then(delay, [this, scan] { t_.machine().keyboard().PushExtended(scan); });
  }
  PeerScript& DropCarrier(Duration after) {
    return Then(after, [this] { t_.peer().SetDcd(false); });
  }

 private:
  TestBoard& t_;
  Instant next_;
};

}  // namespace virl::testing
