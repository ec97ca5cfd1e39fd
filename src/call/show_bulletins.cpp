/*
 * Loops over the BULLET screen and a number prompt, typing the chosen BULLn.TXT from the
 * configured bulletin path. A number outside 1 to 99 ends the loop.
 */
#include "call/show_bulletins.h"

#include <string>

#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

constexpr std::int16_t kLastBulletin = 99;
constexpr std::size_t kMaxBulletinPath = 25;

// The path is built and then cut to 25 characters; for example, a 20-character path plus
// BULL12.TXT (10 characters) keeps only the first 25.
std::string BulletinFile(const Board& board, int number) {
  return (board.config.bulletin_path.str() + "BULL" + std::to_string(number) + ".TXT")
      .substr(0, kMaxBulletinPath);
}

}  // namespace

void ShowBulletins(Board& board) {
  if (!CallerPresent(board)) return;
  for (;;) {
    // The closing prompt is turned back on at the start of each round, before the screen and the
    // bulletin are shown.
    board.text_display.no_closing_prompt = false;
    SendBlankLines(board, 1);
    ShowDisplayFile(board, "BULLET", 'Y', false);
    SendBlankLines(board, 1);
    CallerColor(board, 'G');
    // "*" stands for the first bulletin.
    const std::int16_t number =
        ReadNumber(board, kLastBulletin, 1, " Select Option or Press (ENTER) To Exit: ");
    // Any number below 1 or above 99 leaves the bulletin menu.
    if (number < 1 || number > kLastBulletin) return;
    ClearCallerScreen(board, board.line.sysop_window);
    CallerColor(board, 'Y');
    TypeTextFile(board, BulletinFile(board, number), false, kEveryLine);
  }
}

}  // namespace virl
