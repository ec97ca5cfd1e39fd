#include "call/sysop_menu_commands.h"
#include "users/edit_user.h"

namespace virl {

// Any user's record, named at the editor's own prompt.
void SysopEditUser(Board& board) {
  EditUser(board, "", EditMode::kSysop, false);
}

}  // namespace virl
