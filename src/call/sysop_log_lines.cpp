#include "board/activity_log.h"
#include "call/delete_log_lines.h"
#include "call/sysop_menu_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

// One kind of log line, paged without the closing prompt, then the offer to delete that kind.
void ShowAndOfferToDelete(Board& board, char filter, char marker) {
  board.text_display.no_closing_prompt = true;
  ClearCallerScreen(board, false);
  TypeTextFile(board, ActivityLogName(board), false, filter);
  if (AskKey(board, "Delete (Y/N)? ") == 'Y') DeleteLogLines(board, marker);
}

}  // namespace

void SysopBoardEvents(Board& board) {
  ShowAndOfferToDelete(board, kEventLines, '_');
}

void SysopComments(Board& board) {
  ShowAndOfferToDelete(board, kCommentLines, '.');
}

void SysopCallLines(Board& board) {
  ShowAndOfferToDelete(board, kCallLines, '*');
}

}  // namespace virl
