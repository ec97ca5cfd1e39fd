/*
 * Reads the lockout limits from the environment, counts failed remote logons per name in
 * board.lockout, and refuses a locked name at logon. NoteFailedLogon keeps each name's failure
 * times trimmed to the window; when they reach failed_calls, the name moves to locked_until and
 * its failures are cleared. RefuseLockedName reads that map, and it drops a lock that has run out
 * the first time the name is looked up again.
 */
#include "users/logon_lockout.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>

#include "board/activity_log.h"
#include "line/modem.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"

namespace virl {
namespace {

constexpr std::string_view kLockedNotice =
    "Too many failed logons for this name.  Please try again later.";

// A whole number from 1 to `limit`, or `fallback`.
int SettingNumber(const EnvironmentLookup& environment, const std::string& name, int fallback,
                  int limit) {
  const std::optional<std::string> value = environment(name);
  if (!value) return fallback;
  int number = 0;
  const char* const end = value->data() + value->size();
  // from_chars must use the whole string, so "15x", "" and "-5" all fall back; "20" with a limit
  // of 1440 gives 20, while "2000" gives the fallback.
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  if (error != std::errc() || stop != end || number < 1 || number > limit) return fallback;
  return number;
}

}  // namespace

LockoutSettings ReadLockoutSettings(const EnvironmentLookup& environment) {
  // One day is the ceiling for both minute settings.
  constexpr int kDayMinutes = 24 * 60;
  LockoutSettings settings;
  settings.failed_calls =
      SettingNumber(environment, "VIRL_LOCKOUT_FAILURES", settings.failed_calls, 1000);
  settings.window = std::chrono::minutes(SettingNumber(
      environment, "VIRL_LOCKOUT_WINDOW", static_cast<int>(settings.window.count()), kDayMinutes));
  settings.lock_time = std::chrono::minutes(SettingNumber(
      environment, "VIRL_LOCKOUT_MINUTES", static_cast<int>(settings.lock_time.count()),
      kDayMinutes));
  return settings;
}

void NoteFailedLogon(Board& board, bool local_call) {
  if (local_call) return;
  LogonLockout& lockout = board.lockout;
  const Instant now = board.machine.clock().Now();
  const std::string name = board.caller.name.str();
  std::vector<Instant>& times = lockout.failures[name];
  // Failures older than the window are dropped before the new one counts: with a 60-minute window,
  // a failure from 61 minutes ago no longer counts.
  std::erase_if(times, [&](Instant at) { return now - at >= lockout.settings.window; });
  times.push_back(now);
  // With the defaults, the third failure within 60 minutes locks the name for 15 minutes.
  if (static_cast<int>(times.size()) >= lockout.settings.failed_calls) {
    lockout.locked_until[name] = now + lockout.settings.lock_time;
    // Clearing the history means counting starts from zero once the lock ends.
    lockout.failures.erase(name);
  }
}

bool RefuseLockedName(Board& board) {
  if (board.line.local_mode) return false;
  LogonLockout& lockout = board.lockout;
  const auto locked = lockout.locked_until.find(board.caller.name.str());
  if (locked == lockout.locked_until.end()) return false;
  // An expired lock is removed, and the name starts again with no failure history.
  if (board.machine.clock().Now() >= locked->second) {
    lockout.locked_until.erase(locked);
    return false;
  }
  SendLine(board, kLockedNotice);
  board.caller.logon_stamp = TimeStamp(board);  // the log line's date
  WriteLogEntry(board, "", LogEvent::kLogonLocked);
  board.machine.Pause(std::chrono::milliseconds(1000));
  HangUp(board);
  return true;
}

}  // namespace virl
