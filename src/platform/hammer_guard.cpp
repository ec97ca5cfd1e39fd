/*
 * Parses the VIRL_HAMMER setting and counts short calls per address, so an address that hangs up
 * quickly too often is refused for a while. CallEnded records each short call and sets a block
 * once the count within the window reaches the limit. Blocked says whether an incoming call is
 * refused and lifts an expired block. The table is capped at kMaxAddresses; before a new address
 * is added to a full table, MakeRoom drops stale entries and, if still full, one more.
 */
#include "platform/hammer_guard.h"

#include <algorithm>
#include <charconv>

namespace virl {
namespace {

// A whole number from `first` to `last` taken from all of `text`.
std::optional<long> WholeNumber(std::string_view text, long first, long last) {
  // from_chars rejects a leading plus or spaces, and reports overflow as an error. stop must reach
  // the end, so "12x" fails.
  long number = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end || number < first || number > last)
    return std::nullopt;
  return number;
}

}  // namespace

// Besides "on" (the defaults) and "off" or "0" (zero calls), the form is calls/window/block with
// the last two in seconds. E.g. "5/60/600": five short calls within 60 seconds block the address
// for 600 seconds. A third slash falls into the block part and makes it fail.
std::optional<HammerSettings> ParseHammerSetting(std::string_view value) {
  if (value == "on") return HammerSettings{};
  if (value == "off" || value == "0") return HammerSettings{.calls = 0};
  constexpr long kDaySeconds = 24L * 60 * 60;
  const std::size_t first_slash = value.find('/');
  if (first_slash == std::string_view::npos) return std::nullopt;
  const std::size_t second_slash = value.find('/', first_slash + 1);
  if (second_slash == std::string_view::npos) return std::nullopt;
  const auto calls = WholeNumber(value.substr(0, first_slash), 1, 1000);
  const auto window =
      WholeNumber(value.substr(first_slash + 1, second_slash - first_slash - 1), 1, kDaySeconds);
  const auto block = WholeNumber(value.substr(second_slash + 1), 1, kDaySeconds);
  if (!calls || !window || !block) return std::nullopt;
  return HammerSettings{.calls = static_cast<int>(*calls),
                        .window = std::chrono::seconds(*window),
                        .block = std::chrono::seconds(*block)};
}

// An unset variable and one that does not parse both give the defaults.
HammerSettings ReadHammerSetting(const EnvironmentLookup& environment) {
  const std::optional<std::string> value = environment("VIRL_HAMMER");
  if (!value) return HammerSettings{};
  return ParseHammerSetting(*value).value_or(HammerSettings{});
}

// Only an entry whose block is set and not yet over refuses the call; unknown addresses and
// entries with no block pass.
bool HammerGuard::Blocked(const std::string& address, Instant now) {
  if (!settings_.enabled()) return false;
  const auto found = table_.find(address);
  if (found == table_.end()) return false;
  Entry& entry = found->second;
  if (!entry.blocked_until) return false;
  if (now < *entry.blocked_until) return true;
  entry.blocked_until.reset();  // served its time: rings again, counted afresh
  return false;
}

// Calls lasting kShortCall or longer are ignored entirely and leave an address's count as it was.
// Times a full window or more before this call are dropped first, so with a 60-second window a
// call ending at 100 forgets one at 40 but keeps one at 41.
void HammerGuard::CallEnded(const std::string& address, Instant arrived, Instant ended) {
  if (!settings_.enabled() || ended - arrived >= kShortCall) return;
  auto found = table_.find(address);
  if (found == table_.end()) {
    if (table_.size() >= kMaxAddresses) MakeRoom(ended);
    found = table_.emplace(address, Entry{}).first;
  }
  Entry& entry = found->second;
  entry.last_seen = ended;
  std::erase_if(entry.short_calls, [&](Instant at) { return ended - at >= settings_.window; });
  entry.short_calls.push_back(ended);
  if (static_cast<int>(entry.short_calls.size()) >= settings_.calls) {
    entry.blocked_until = ended + settings_.block;
    entry.short_calls.clear();
  }
}

// Stale means no block is running and the address was last seen a full window ago, so none of its
// short calls could still count.
bool HammerGuard::Stale(const Entry& entry, Instant now) const {
  const bool blocked = entry.blocked_until && now < *entry.blocked_until;
  return !blocked && now - entry.last_seen >= settings_.window;
}

// Runs only when a new address arrives at a full table, and the sweep may free many entries at
// once.
void HammerGuard::MakeRoom(Instant now) {
  std::erase_if(table_, [&](const auto& item) { return Stale(item.second, now); });
  if (table_.size() < kMaxAddresses) return;
  // Blocked addresses are kept longest: an unblocked one, the longest unseen, goes first.
  const auto blocked = [now](const Entry& entry) {
    return entry.blocked_until && now < *entry.blocked_until;
  };
  const auto oldest = std::ranges::min_element(table_, [&](const auto& a, const auto& b) {
    const bool a_blocked = blocked(a.second);
    const bool b_blocked = blocked(b.second);
    // Puts unblocked entries before blocked ones, then orders by last_seen. min_element thus picks
    // the least recently seen unblocked entry, or the least recently seen blocked one when all are
    // blocked.
    if (a_blocked != b_blocked) return b_blocked;
    return a.second.last_seen < b.second.last_seen;
  });
  table_.erase(oldest);
}

}  // namespace virl
