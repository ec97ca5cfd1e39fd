/*
 * Main-menu B shows the bulletin menu, then logs one viewed entry for it.
 */
#include "board/activity_log.h"
#include "call/main_menu_commands.h"
#include "call/show_bulletins.h"

namespace virl {

void MenuBulletins(Board& board) {
  ShowBulletins(board);
  WriteLogEntry(board, "THE BULLETINS", LogEvent::kViewed);
}

}  // namespace virl
