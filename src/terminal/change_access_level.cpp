/*
 * Carries out the sysop's access-level key: a box opens at the top left over a saved copy of the
 * screen, one local key is read, and a digit becomes the caller's level. Any other key puts the
 * screen back.
 */
#include "terminal/change_access_level.h"

#include <chrono>
#include <string>

#include "terminal/caller_output.h"
#include "terminal/console_window.h"
#include "terminal/local_keyboard.h"

namespace virl {

void ChangeAccessLevel(Board& board) {
  SavedRegion region;
  OpenBox(board, 2, 2, 40, 4, region);
  WriteAt(board, 4, 3, attribute::kWhite, "New Access For User (0-9)");

  std::uint8_t key = ReadLocalKey(board);
  // An extended key brings its scan code, which is never taken for a digit.
  const bool extended = key == 0;
  if (extended) key = ReadLocalKey(board);

  if (!extended && key >= '0' && key <= '9') {
    WriteAt(board, 4, 3, attribute::kYellow,
            std::string("The New Access Level Is:  ") + static_cast<char>(key));
    // For example, '7' minus '0' gives level 7. The box is left showing the new level.
    board.caller.access_level = static_cast<std::uint8_t>(key - '0');
    return;
  }
  WriteAt(board, 4, 3, attribute::kYellow, "Entry Was Not 0-9/No Change");
  FlushKeyboard(board);
  board.machine.Pause(std::chrono::milliseconds(2000));
  RestoreRegion(board, 2, 2, 4, region);
}

}  // namespace virl
