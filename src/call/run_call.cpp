#include "call/run_call.h"

#include "call/main_menu.h"
#include "call/sysop_menu.h"
#include "line/modem.h"
#include "messages/message_index_file.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "terminal/logon_limit.h"
#include "users/logon.h"

namespace virl {

void RunCall(Board& board) {
  if (board.line.logon_pending) {
    StartLogonLimit(board);
    Logon(board);
    EndLogonLimit(board);
    ReadClock(board, kClockStart);  // the call's minutes count from the end of the logon
    board.line.logon_pending = false;
  }

  if (board.line.maintenance_logon) {
    SysopMenu(board);
    if (board.messages.index.changed) SaveMessageIndex(board);
    HangUp(board);
    return;
  }

  // TimeRemaining at the menu hangs up when the minutes are used up, so every way out of
  // a call shows here as the caller being gone.
  while (CallerPresent(board))
    RunMainMenuCommand(board, AskMainMenu(board));
  if (board.messages.index.changed) SaveMessageIndex(board);
}

}  // namespace virl
