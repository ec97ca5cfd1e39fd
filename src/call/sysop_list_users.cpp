#include "call/sysop_menu_commands.h"
#include "users/list_users.h"

namespace virl {

// The listing logs itself.
void SysopListUsers(Board& board) {
  ListUsers(board);
}

}  // namespace virl
