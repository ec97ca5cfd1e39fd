/*
 * Shows a one-line closed-area notice and pauses before returning.
 */
#include "call/closed_area.h"

#include <chrono>
#include <string>

#include "terminal/caller_output.h"

namespace virl {

void ClosedAreaNotice(Board& board, std::string_view area) {
  SendLine(board, std::string(area) + " is not open yet.");
  board.machine.Pause(std::chrono::milliseconds(1500));
}

}  // namespace virl
