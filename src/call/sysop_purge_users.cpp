/*
 * Sysop K purges users only after an explicit Y to the confirmation.
 */
#include "call/sysop_menu_commands.h"
#include "terminal/caller_input.h"
#include "users/purge_users.h"

namespace virl {

void SysopPurgeUsers(Board& board) {
  if (AskKey(board, "Are You Sure? (Y/N)? ") == 'Y') PurgeUsers(board);
}

}  // namespace virl
