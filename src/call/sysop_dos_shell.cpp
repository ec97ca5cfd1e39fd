/*
 * Sysop D hands over to SysopShell with the fixed argument 1.
 */
#include "board/sysop_shell.h"
#include "call/sysop_menu_commands.h"

namespace virl {

void SysopDosShell(Board& board) {
  SysopShell(board, 1);
}

}  // namespace virl
