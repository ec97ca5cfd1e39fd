/*
 * Main-menu P pages the sysop when chat is available; otherwise it shows NOCHAT and offers a
 * comment. In both cases a page attempt is logged.
 */
#include "board/activity_log.h"
#include "board/leave_comment.h"
#include "call/main_menu_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"
#include "terminal/page_sysop.h"

namespace virl {

void MenuPage(Board& board) {
  // Resets break_in so that a flag left by an earlier page does not carry into this one.
  board.line.break_in = false;
  if (board.line.chat_available) {
    CallerColor(board, 'G');
    SendBlankLines(board, 1);
    // Callers who are not experts get two extra spaces of indent before the paging text.
    if (!board.caller.expert) SendText(board, "  ");
    SendText(board, "PAGING THE SYSOP  ");
    PageSysop(board);
  } else {
    ShowDisplayFile(board, "NOCHAT", 'G', false);
    SendBlankLines(board, 1);
    CallerColor(board, 'P');
    if (AskKey(board, "Leave a comment (Y/N)? ") == 'Y') {
      LeaveComment(board);
      WriteLogEntry(board, "", LogEvent::kComment);
    }
  }
  // Logged as an attempt, whether the sysop answered or not.
  WriteLogEntry(board, "", LogEvent::kPagedSysop);
}

}  // namespace virl
