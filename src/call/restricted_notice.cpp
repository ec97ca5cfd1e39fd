/*
 * Warns a caller who is refused by access level: the BEL characters ring his terminal before the
 * notice, and the machine's pause keeps the notice on screen before the area returns.
 */
#include "call/restricted_notice.h"

#include <chrono>

#include "terminal/caller_output.h"

namespace virl {

void RestrictedNotice(Board& board) {
  for (int bell = 0; bell < 3; ++bell)
    SendText(board, "\x07");
  SendLine(board, "Unauthorized Action Requested - Restricted Access.");
  board.machine.Pause(std::chrono::milliseconds(3000));
}

}  // namespace virl
