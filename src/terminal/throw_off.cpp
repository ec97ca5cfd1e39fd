#include "terminal/throw_off.h"

#include <chrono>

#include "line/modem.h"
#include "terminal/caller_output.h"
#include "users/save_caller.h"

namespace virl {

void ThrowOff(Board& board) {
  // Saved at level 0, the record is refused at every later logon.
  board.caller.access_level = 0;
  ClearCallerScreen(board, board.line.sysop_window);
  // A caller with no record yet (still at the name prompt, or registering) has nothing to
  // lock; saving him would add a record of whatever name is held, a blank at the prompt.
  // One still at the password prompt has not shown he is that user: his record stays.
  if (board.caller.record_number != 0 && board.caller.logged_on) SaveCaller(board);
  SendBlankLines(board, 3);
  SendLine(board, "  YOUR PRESENCE IS NO LONGER DESIRED ON THIS SYSTEM!");
  HangUp(board);
  board.machine.Pause(std::chrono::milliseconds(2500));
}

}  // namespace virl
