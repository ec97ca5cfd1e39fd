/*
 * Tells the caller which file section holds a named file, unless the file is secured, and logs the
 * lookup.
 */
#include <chrono>
#include <string>

#include "board/activity_log.h"
#include "call/restricted_notice.h"
#include "files/file_index.h"
#include "files/file_menu.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

void WhereIsFile(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
  SendBlankLines(board, 3);
  CallerColor(board, 'C');
  const std::string name = AskFileName(board).str();
  // FindFileEntry gives 0 when the name is not in the index.
  const int k = FindFileEntry(board, name);
  if (k > 0) {
    SendBlankLines(board, 1);
    CallerColor(board, 'Y');
    if (IsSecured(board, name)) {
      RestrictedNotice(board);
      SendLine(board, name + " is secured");
      board.machine.Pause(std::chrono::milliseconds(2000));
      // A secured file returns before the log entry and the closing prompt.
      return;
    }
    SendText(board, name + " Is In File Section < " +
                        std::to_string(board.file_index.entry(k).section) + " >");
    SendBlankLines(board, 1);
    CallerColor(board, 'C');
    SendBlankLines(board, 1);
  }
  WriteLogEntry(board, name, LogEvent::kLookedFor);
  if (k == 0) SendLine(board, name + " Non-existent");
  // Only Y clears the screen; any other key just returns.
  if (AskKey(board, "Press Enter To Continue ") == 'Y')
    ClearCallerScreen(board, board.line.sysop_window);
}

}  // namespace virl
