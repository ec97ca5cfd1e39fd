/*
 * Drives the board from start-up through an endless wait, serve and reset loop. StartUp resets
 * state, loads and checks settings, reads the lockout and logon limits from the environment, opens
 * the port and loads the message index. ServeCall runs one call and ends by resetting and
 * reopening the port, so the next wait finds the line ready.
 */
#include "call/call_cycle.h"

#include "board/activity_log.h"
#include "board/caller_counter.h"
#include "board/load_config.h"
#include "board/prepare_cycle.h"
#include "board/settings_check.h"
#include "call/run_call.h"
#include "line/modem.h"
#include "line/serial_port.h"
#include "messages/message_index_file.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "terminal/logon_limit.h"
#include "users/logon_lockout.h"
#include "users/reset_caller_state.h"
#include "users/save_caller.h"

namespace virl {
namespace {

constexpr std::string_view kCannotOpenPort = "         CANNOT OPEN SERIAL PORT ";

}  // namespace

void OpenLine(Board& board) {
  ResetCallerState(board);
  InitSerialRings(board, 2048, 2048, -1, -1, -1);
  if (!OpenPort(board, board.config.com_port, board.config.top_baud, board.line.parity,
                board.line.data_bits, board.line.stop_bits)) {
    board.machine.console().WriteLine(kCannotOpenPort);
    board.machine.Halt(Machine::kExitCannotStart);
  }
  board.machine.console().ClearScreen();
}

void StartUp(Board& board) {
  PrepareCycle(board);
  // Settings load after PrepareCycle so the reset cannot overwrite them; the problems found are
  // only stored for display, never acted on.
  LoadConfig(board);
  board.settings_problems = CheckSettings(board.config, board.machine.dos());
  board.lockout.settings = ReadLockoutSettings(
      [&board](const std::string& name) { return board.machine.dos().GetEnvironment(name); });
  board.logon_limit.limit = ReadLogonLimit(
      [&board](const std::string& name) { return board.machine.dos().GetEnvironment(name); });
  // The port opens once the settings that give its number and speed are in place.
  OpenLine(board);
  LoadMessageIndex(board);  // held in memory for the whole run
  board.messages.scan.mailbox_mode = false;
}

void ServeCall(Board& board) {
  board.line.logon_pending = true;
  SendBlankLines(board, 1);
  board.machine.console().ClearScreen();
  ClearCallerScreen(board, false);
  // A caller gone before this point gets no call, but the save and reset below still run.
  if (CallerPresent(board)) RunCall(board);
  ClearCallerScreen(board, false);
  // Only a logged-on caller is saved, so an unfinished logon leaves the record, log and counter
  // untouched.
  if (board.caller.logged_on) EndOfCallSave(board);
  ClosePort(board);
  board.machine.console().ClearScreen();
  ClearCallerScreen(board, false);
  PrepareCycle(board);
  OpenLine(board);
}

void EndOfCallSave(Board& board) {
  SaveCaller(board);
  ReadClock(board, kClockAccumulate);  // the call's minutes are final
  WriteLogEntry(board, "", LogEvent::kLogoff);
  // The record and the call line reach the disk before the counter says the call happened,
  // so a power cut can never keep the count and lose what it counts.
  const DosServices& dos = board.machine.dos();
  CheckDos(dos.CommitFile(board.users.file_name));
  CheckDos(dos.CommitFile(ActivityLogName(board)));
  WriteCallerCount(board);
}

void RunBoard(Board& board) {
  StartUp(board);
  for (;;) {
    WaitForCall(board);
    board.messages.scan.mailbox_mode = false;
    ServeCall(board);
  }
}

}  // namespace virl
