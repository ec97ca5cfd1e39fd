#include "call/run_call.h"

#include <string>

#include "line/modem.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "terminal/display_file.h"

namespace virl {

// Until callers can log on, a call is a line exchange: the board greets the caller with its
// welcome screen and repeats each line typed, the caller's minutes run, and G hangs up.
void RunCall(Board& board) {
  board.line.logon_pending = false;
  ClearCallerScreen(board, true);
  SendLine(board, board.banner.line_1);
  SendLine(board, board.banner.line_2);
  SendLine(board, board.config.board_name);
  SendLine(board, "Connected at " + std::to_string(board.line.connect_speed) + " bps.");
  ShowDisplayFile(board, "WELCOME", 'C', false);
  ReadClock(board, kClockStart);
  while (CallerPresent(board)) {
    SendBlankLines(board, 1);
    TimeRemaining(board);
    if (!CallerPresent(board)) break;
    const CountedString<255> answer = ReadLine(board, "Type a line (G = goodbye): ", 72, true);
    if (!CallerPresent(board)) break;
    if (UpperCase(answer) == "G") {
      SendLine(board, "Goodbye.");
      HangUp(board);
      break;
    }
    SendLine(board, std::string("You typed: ") + answer.str());
  }
}

}  // namespace virl
