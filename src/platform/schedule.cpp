#include "platform/schedule.h"

namespace virl {

void Schedule::At(Instant when, std::function<void()> event) {
  events_.emplace(std::pair{when, next_sequence_++}, std::move(event));
}

std::optional<Instant> Schedule::NextDeadline() const {
  if (events_.empty()) return std::nullopt;
  return events_.begin()->first.first;
}

void Schedule::Service(std::span<const pollfd>, Instant now) {
  // An event may schedule another that is already due: keep going until none is.
  while (!events_.empty() && events_.begin()->first.first <= now) {
    auto node = events_.extract(events_.begin());
    node.mapped()();
  }
}

}  // namespace virl
