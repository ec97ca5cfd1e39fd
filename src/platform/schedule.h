// Events due at given instants, delivered from inside the waiter in time order (events due
// at the same instant in the order they were scheduled). Tests drive virtual time with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/waiter.h"

namespace virl {

class Schedule final : public WaitSource {
 public:
  void At(Instant when, std::function<void()> event);
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }

  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  std::map<std::pair<Instant, std::uint64_t>, std::function<void()>> events_;
  std::uint64_t next_sequence_ = 0;
};

}  // namespace virl
