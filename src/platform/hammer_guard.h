// Peers that ring the line again and again without staying (port scanners, bots): after
// `calls` short calls from one address within `window`, that address hears only the busy
// notice for `block`, so each of its connections costs the board no ring at all. A call is
// short when its connection ends within kShortCall of its arrival, whichever side ends it;
// nobody who reads a screen and types a name calls that briefly five times a minute.
// The table is held in memory and bounded: the quietest addresses make room for new ones.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"

namespace virl {

struct HammerSettings {
  int calls = 5;  // 0: no guard
  Duration window = std::chrono::seconds(60);
  Duration block = std::chrono::minutes(5);

  bool enabled() const { return calls > 0; }
};

// VIRL_HAMMER: "on" or unset for the defaults (5 calls within 60 seconds block for 300
// seconds), "off" or "0" for none, or CALLS/WINDOW/BLOCK with both times in seconds
// ("5/60/300"). Nothing for a value of any other form.
std::optional<HammerSettings> ParseHammerSetting(std::string_view value);
// The setting from the environment; an unusable value keeps the defaults.
HammerSettings ReadHammerSetting(const EnvironmentLookup& environment);

class HammerGuard {
 public:
  static constexpr Duration kShortCall = std::chrono::seconds(20);
  static constexpr std::size_t kMaxAddresses = 1024;

  HammerGuard() = default;
  explicit HammerGuard(HammerSettings settings) : settings_(settings) {}

  const HammerSettings& settings() const { return settings_; }
  void set_settings(HammerSettings settings) {
    settings_ = settings;
    table_.clear();
  }

  // True while `address` is to hear the busy notice instead of a ring.
  bool Blocked(const std::string& address, Instant now);
  // A call from `address` that rang the line ended; a short one may start a block.
  void CallEnded(const std::string& address, Instant arrived, Instant ended);

  std::size_t addresses() const { return table_.size(); }

 private:
  struct Entry {
    std::vector<Instant> short_calls;  // within the window, oldest first
    std::optional<Instant> blocked_until;
    Instant last_seen{};
  };

  // Room for one more address: stale entries go first, then the longest unseen of those
  // not blocked.
  void MakeRoom(Instant now);
  bool Stale(const Entry& entry, Instant now) const;

  HammerSettings settings_{.calls = 0};
  std::unordered_map<std::string, Entry> table_;
};

}  // namespace virl
