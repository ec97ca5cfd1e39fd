#include "board/leave_comment.h"

#include <string>
#include <vector>

#include "board/activity_log.h"
#include "platform/dos_error.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"

namespace virl {
namespace {

constexpr int kCommentLines = 6;

// Each line goes out as soon as it is typed, so a call that ends mid-comment keeps what the
// caller wrote.
void AppendCommentLine(const Board& board, std::string line) {
  CheckDos(board.machine.dos().AppendTextFile(ActivityLogName(board), {std::move(line)},
                                              NewFileAccess::kOwnerOnly));
}

}  // namespace

void LeaveComment(Board& board) {
  LineEditor& editor = board.editor;
  editor.wrap_mode = true;
  editor.carry_pending = false;

  ClearCallerScreen(board, board.line.sysop_window);
  SendLine(board, "You are allowed 6 lines ... enter empty line to quit.");
  SendLine(board, " ");
  AppendCommentLine(
      board, "." + board.caller.name.str() + "  LEFT A COMMENT [ " + TimeStamp(board).str() + " ]");

  int n = 0;
  bool ended_empty = false;
  do {
    ++n;
    SendText(board, std::to_string(n) + ": ");
    if (!editor.carried_word.empty()) editor.carry_pending = true;
    const CountedString<80> line = EditLine(board, true);
    ended_empty = line.empty();
    if (!ended_empty) AppendCommentLine(board, ".  " + line.str());
  } while (!ended_empty && n < kCommentLines && CallerPresent(board));

  // The empty line's place and every unused one become "." lines, so a finished comment is
  // always eight lines long. A caller who is gone did not finish: an empty line from a dropped
  // line is no answer, and his comment keeps only the lines he typed.
  if (ended_empty && CallerPresent(board)) {
    for (; n <= kCommentLines; ++n)
      AppendCommentLine(board, ".");
  }
  editor.carry_pending = false;
  AppendCommentLine(board, ".");
  editor.wrap_mode = false;
}

}  // namespace virl
