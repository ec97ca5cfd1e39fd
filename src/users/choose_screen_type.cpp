/*
 * Offers three screen types and stores the picked digit as 1, 2 or 3, either in the caller's
 * working values or in the user record buffer. The menu repeats until a listed key is pressed or
 * the caller is gone; any other key changes nothing.
 */
#include "users/choose_screen_type.h"

#include <cstdint>

#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "users/save_caller.h"

namespace virl {

void ChooseScreenType(Board& board, bool for_record) {
  // Without ANSI screens the type stays as it was.
  if (CallerPresent(board) && board.config.ansi_screens) {
    char key = 0;
    do {
      SendBlankLines(board, 1);
      SendLine(board, "(1) MONO GRAPHICS (ASCII ONLY)");
      SendLine(board, "(2) COLOR GRAPHICS (ANSI GRAPHICS)");
      SendLine(board, "(3) COLOR ONLY (ASCII + ANSI COLOR)");
      SendBlankLines(board, 1);
      key = AskKey(board, "Select Option: ");
      if (key >= '1' && key <= '3') {
        const auto screen_type = static_cast<std::uint8_t>(key - '0');
        if (for_record) {
          board.users.buffer.screen_type = screen_type;
        } else {
          board.caller.screen_type = screen_type;
        }
      }
    } while ((key < '1' || key > '3') && CallerPresent(board));
  }
  // The user editor writes the record buffer itself.
  if (!for_record) SaveCaller(board);
}

}  // namespace virl
