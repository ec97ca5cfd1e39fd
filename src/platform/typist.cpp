#include "platform/typist.h"

namespace virl {

void Typist::Type(PcKey key) {
  pending_.push_back(key);
  Release(clock_.Now());
}

std::optional<Instant> Typist::NextDeadline() const {
  if (pending_.empty()) return std::nullopt;
  // A full buffer is looked at again one interval on; nothing else empties it but the board.
  return next_key_;
}

void Typist::Service(std::span<const pollfd> ready, Instant now) {
  (void)ready;
  Release(now);
}

void Typist::Release(Instant now) {
  if (pending_.empty() || now < next_key_) return;
  if (keyboard_.Push(pending_.front())) pending_.pop_front();
  next_key_ = now + kKeyInterval;
}

}  // namespace virl
