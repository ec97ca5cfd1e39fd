/*
 * Main-menu S runs the sign-off dialogue, which may hang up.
 */
#include "call/goodbye.h"
#include "call/main_menu_commands.h"

namespace virl {

void MenuSignOff(Board& board) {
  Goodbye(board);
}

}  // namespace virl
