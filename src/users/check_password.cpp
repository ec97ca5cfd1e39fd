#include "users/check_password.h"

#include <chrono>
#include <string>

#include "board/activity_log.h"
#include "line/modem.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "terminal/status_window.h"
#include "users/load_caller.h"
#include "users/logon_lockout.h"

namespace virl {
namespace {

constexpr int kMaxPasswordLength = 14;
// Four tries; the fifth pass ends the call.
constexpr int kPasswordTries = 4;

void ShowLastVisit(Board& board) {
  SendLine(board, "Last visit  : " + board.users.buffer.last_call_stamp.str());
  SendLine(board, "Access level: " + std::string(1, LevelDigit(board.caller.access_level)));
}

}  // namespace

void CheckPassword(Board& board) {
  // Without a caller nothing was loaded, and a save of the defaults would spoil the record.
  if (!CallerPresent(board)) return;
  CallerState& caller = board.caller;
  const bool maintenance = board.line.maintenance_logon;
  const bool local_call = board.line.local_mode;  // a hang-up ends local mode

  LoadCaller(board);
  if (!maintenance) ShowLastVisit(board);
  caller.logon_stamp = TimeStamp(board);
  board.machine.Pause(std::chrono::milliseconds(900));
  board.line.paged = false;
  if (!maintenance && board.line.sysop_window) DrawStatusLine(board);

  int password_tries = 0;
  CountedString<kMaxPasswordLength> answer;
  do {
    if (++password_tries > kPasswordTries) {
      SendLine(board, "Access Denied!");
      board.machine.Pause(std::chrono::milliseconds(1000));
      HangUp(board);
    }
    answer = UpperCase(ReadLine(board, "Password    ? ", kMaxPasswordLength, false));
  } while (answer.view() != caller.password.view() && password_tries <= kPasswordTries &&
           CallerPresent(board));
  if (answer.view() != caller.password.view()) {
    // Only the right password makes the caller that user: a refused or abandoned logon
    // writes nothing to his record and logs no call, only that a logon for the name failed.
    NoteFailedLogon(board, local_call);
    HangUp(board);
    WriteLogEntry(board, "", LogEvent::kLogonFailed);
    return;
  }
  caller.logged_on = true;
}

}  // namespace virl
