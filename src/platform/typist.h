// The sysop's keys reach the BIOS keyboard buffer at a typist's pace. A terminal hands over a
// paste (or a fast burst of keys) all at once; a PC keyboard never did, and the board relies
// on that: a key waiting while text is sent is taken away, so a burst would lose every
// second key. Keys wait here in order and go into the buffer one per key interval (and
// only while it has room); keys typed slower than that pass without delay.
#pragma once

#include <deque>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/waiter.h"

namespace virl {

class Typist final : public WaitSource {
 public:
  // About 33 keys a second: faster than anyone types, slow enough that the board has long
  // echoed one key before the next is in.
  static constexpr Duration kKeyInterval = milliseconds{30};

  Typist(const Clock& clock, BiosKeyboard& keyboard) : clock_(clock), keyboard_(keyboard) {}

  // A key from the sysop's terminal.
  void Type(PcKey key);
  // Keys typed but not yet in the BIOS buffer.
  std::size_t pending() const { return pending_.size(); }

  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  void Release(Instant now);

  const Clock& clock_;
  BiosKeyboard& keyboard_;
  std::deque<PcKey> pending_;
  Instant next_key_{};
};

}  // namespace virl
