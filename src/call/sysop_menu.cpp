#include "call/sysop_menu.h"

#include "call/closed_area.h"

namespace virl {

// The housekeeping screens are not built yet: the sysop is told so and sent back.
void SysopMenu(Board& board) {
  ClosedAreaNotice(board, "The sysop maintenance menu");
}

}  // namespace virl
