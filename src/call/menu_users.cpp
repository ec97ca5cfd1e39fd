#include "call/main_menu_commands.h"
#include "terminal/caller_output.h"
#include "users/list_users.h"

namespace virl {

// The listing writes its own log line; a second one from here would count one listing twice.
void MenuUsers(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
  ListUsers(board);
}

}  // namespace virl
