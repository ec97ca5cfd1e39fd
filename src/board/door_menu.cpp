/*
 * Keeps the caller in the doors menu while he stays on the line: show DOORS, read a number, write
 * the drop file, run that door's batch file through the command processor, then show the menu
 * again.
 */
#include "board/door_menu.h"

#include "board/drop_file.h"
#include "board/run_external.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {

// Both forms end with a blank after LOCAL or REMOTE.
std::string DoorArguments(int number, bool local) {
  return "/C DOOR" + std::to_string(number) + ".BAT" + (local ? " LOCAL " : " REMOTE ");
}

void DoorMenu(Board& board) {
  constexpr int kLastDoor = 99;
  while (CallerPresent(board)) {
    ShowDisplayFile(board, "DOORS", 'G', false);
    CallerColor(board, 'Y');
    const int door = ReadNumber(board, kLastDoor, 0, " Select Option or Press (ENTER) To Exit: ");
    // Any answer outside 1 to 99 leaves the menu. So does a caller who dropped while answering,
    // and in both cases no drop file is written.
    if (door < 1 || door > kLastDoor || !CallerPresent(board)) return;
    WriteDropFile(board);
    // A door that cannot start (a missing batch file) just brings the menu back.
    RunExternal(board, DoorArguments(door, board.line.local_mode), true);
  }
}

}  // namespace virl
