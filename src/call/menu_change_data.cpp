/*
 * Main-menu C opens the user editor on the caller's own record.
 */
#include "call/main_menu_commands.h"
#include "users/edit_user.h"

namespace virl {

void MenuChangeData(Board& board) {
  EditUser(board, board.caller.name.view(), EditMode::kOwn, false);
}

}  // namespace virl
