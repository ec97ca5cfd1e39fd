#include "call/closed_area.h"
#include "call/main_menu_commands.h"

namespace virl {

void MenuMessages(Board& board) {
  ClosedAreaNotice(board, "The message base");
}

}  // namespace virl
