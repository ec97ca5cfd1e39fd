#include "board/activity_log.h"
#include "call/main_menu_commands.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {

// The call lines of the activity log, a page at a time.
void MenuLog(Board& board) {
  board.text_display.no_closing_prompt = false;
  ClearCallerScreen(board, board.line.sysop_window);
  TypeTextFile(board, ActivityLogName(board), false, kCallLines);
  WriteLogEntry(board, "USERLOG", LogEvent::kListRead);
}

}  // namespace virl
