// BOARDREC.BBS: the activity log shown as the log command and the sysop's log displays show
// it (every line, then each kind alone), a line appended, then one kind of line deleted.
// The first byte chooses the kind to delete.
#include "board/activity_log.h"
#include "call/delete_log_lines.h"
#include "fuzz/fuzz_board.h"
#include "terminal/display_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr char kMarkers[] = {'_', '.', '*'};
  const char marker = kMarkers[data[0] % 3];

  virl::fuzz::FuzzBoard fuzz;
  virl::Board& board = fuzz.board();
  fuzz.LocalCall();
  board.config.user_path = "USERS\\";
  board.caller.name = "ADA LOVELACE";
  board.text_display.no_closing_prompt = true;
  virl::fuzz::WriteFile("USERS/BOARDREC.BBS", virl::fuzz::AsText(data + 1, size - 1));

  const std::string log = virl::ActivityLogName(board);
  for (const char mode : {virl::kEveryLine, virl::kCallLines, virl::kCommentLines,
                          virl::kEventLines}) {
    virl::TypeTextFile(board, log, true, mode);
  }
  virl::WriteLogEntry(board, "USERLOG", virl::LogEvent::kListRead);
  virl::DeleteLogLines(board, marker);
  virl::TypeTextFile(board, log, true, virl::kEveryLine);
  return 0;
}
