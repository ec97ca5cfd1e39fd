/*
 * Main-menu # opens the maintenance menu for sysop-level callers; anyone else gets no response at
 * all.
 */
#include "call/main_menu.h"
#include "call/main_menu_commands.h"
#include "call/sysop_menu.h"

namespace virl {

void MenuSysop(Board& board) {
  if (board.caller.access_level == kSysopLevel) SysopMenu(board);
}

}  // namespace virl
