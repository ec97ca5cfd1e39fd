/*
 * Runs the sign-off: the GOODBYE screen, a confirmation, an optional comment logged as a comment
 * event, then thanks by name and a hang-up.
 */
#include "call/goodbye.h"

#include "board/activity_log.h"
#include "board/leave_comment.h"
#include "line/modem.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {

void Goodbye(Board& board) {
  // A caller who is already gone gets no screen and no prompts.
  if (!CallerPresent(board)) return;
  ShowDisplayFile(board, "GOODBYE", 'Y', false);
  CallerColor(board, 'W');
  if (AskKey(board, "Disconnect, are you sure (Y/N)? ") != 'Y') return;
  CallerColor(board, 'Y');
  if (AskKey(board, "Leave any comments (Y/N)? ") == 'Y') {
    LeaveComment(board);
    // The entry has no text, so the event kind alone marks it.
    WriteLogEntry(board, "", LogEvent::kComment);
  }
  CallerColor(board, 'C');
  SendLine(board, board.caller.name.str() + " thanks for calling!  Please call again!");
  HangUp(board);
}

}  // namespace virl
