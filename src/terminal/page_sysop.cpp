#include "terminal/page_sysop.h"

#include <chrono>

#include "board/activity_log.h"
#include "board/leave_comment.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"
#include "terminal/sysop_chat.h"

namespace virl {
namespace {

constexpr std::uint8_t kCtrlA = 1;
constexpr std::string_view kRing = "* \x07";
constexpr auto kRingInterval = std::chrono::milliseconds(750);

}  // namespace

// Rings the console with "* " and a bell every 750 ms, reading a key only when one is waiting so
// the cadence never stalls. Ctrl-A seen in time leads to Chat; otherwise NOCHAT is shown and a
// comment is offered.
void PageSysop(Board& board) {
  board.line.paged = true;
  std::uint8_t key = 0;
  // The counter is 2 at the first ring and the loop stops after it reaches 12, so there are at
  // most 11 rings. Ctrl-A during the 9th ring (rings = 10) starts the chat; during the 10th (rings
  // = 11) it counts as too late.
  int rings = 1;
  board.line.chat_line_start = false;
  CallerColor(board, 'Y');
  do {
    ++rings;
    SendText(board, kRing);
    board.machine.Pause(kRingInterval);
    if (InputWaiting(board)) key = GetKey(board, false);
  } while (rings <= 11 && key != kCtrlA && CallerPresent(board));

  if (rings > 10) {
    // Answered too late, or not at all.
    ShowDisplayFile(board, "NOCHAT", 'G', false);
    SendBlankLines(board, 1);
    CallerColor(board, 'P');
    if (AskKey(board, "Leave a comment (Y/N)? ") == 'Y') {
      LeaveComment(board);
      // The comment is logged only after the caller answers Y.
      WriteLogEntry(board, "", LogEvent::kComment);
    }
    return;
  }
  ClearCallerScreen(board, false);
  SendLine(board, board.caller.name.str() + ", this is the sysop.");
  board.machine.console().WriteLine("Sysop, press ^Q to exit.");
  SendBlankLines(board, 2);
  Chat(board);
}

}  // namespace virl
