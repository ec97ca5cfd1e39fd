/*
 * Sysop R runs RestoreUsers from the purge module, with no confirmation asked.
 */
#include "call/sysop_menu_commands.h"
#include "users/purge_users.h"

namespace virl {

void SysopRestoreUsers(Board& board) {
  RestoreUsers(board);
}

}  // namespace virl
