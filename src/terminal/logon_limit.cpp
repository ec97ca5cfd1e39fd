/*
 * Reads the limit from the environment and keeps board.logon_limit.deadline. StartLogonLimit sets
 * it from the machine clock at the answer, EndLogonLimit clears it once the caller is known, and
 * LogonTimeUp, when called, compares it with the clock.
 */
#include "terminal/logon_limit.h"

#include <charconv>

#include "line/modem.h"
#include "terminal/caller_output.h"

namespace virl {

std::chrono::seconds ReadLogonLimit(const EnvironmentLookup& environment) {
  constexpr std::chrono::seconds kDefault{300};
  constexpr long kDaySeconds = 24L * 60 * 60;
  const std::optional<std::string> value = environment("VIRL_LOGON_LIMIT");
  if (!value) return kDefault;
  long seconds = 0;
  const char* const end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, seconds);
  // Only a whole string of digits from 0 to 86400 is taken: "90s" stops at 's' and "-5" is
  // negative, so both keep 300, while "0" turns the limit off.
  if (value->empty() || error != std::errc() || stop != end || seconds < 0 ||
      seconds > kDaySeconds) {
    return kDefault;
  }
  return std::chrono::seconds(seconds);
}

void StartLogonLimit(Board& board) {
  LogonLimit& logon = board.logon_limit;
  // Cleared first, so a deadline from an earlier call never survives into a local call or a zero
  // limit.
  logon.deadline.reset();
  if (board.line.local_mode || logon.limit.count() == 0) return;
  logon.deadline = board.machine.clock().Now() + logon.limit;
}

void EndLogonLimit(Board& board) {
  board.logon_limit.deadline.reset();
}

bool LogonTimeUp(Board& board) {
  LogonLimit& logon = board.logon_limit;
  if (!logon.deadline || board.machine.clock().Now() < *logon.deadline) return false;
  // Cleared before the caller is checked, so one deadline fires at most once; later calls return
  // false.
  logon.deadline.reset();
  if (!CallerPresent(board) || board.line.local_mode) return false;
  SendLine(board, kLogonLimitNotice);
  HangUp(board);
  return true;
}

}  // namespace virl
