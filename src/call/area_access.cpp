/*
 * Grants or refuses entry to an area by access level; a refusal only shows the notice and pauses.
 */
#include "call/area_access.h"

#include <chrono>
#include <string>

#include "call/restricted_notice.h"
#include "terminal/caller_output.h"

namespace virl {

bool MayEnterArea(Board& board, std::uint8_t level, std::string_view area) {
  if (board.caller.access_level >= level) return true;
  RestrictedNotice(board);
  // Only the first digit is shown, so a level of 25 reads as 2.
  const std::string digit = std::to_string(level).substr(0, 1);
  SendLine(board,
           "You Must Have An Access Level Of At Least " + digit + " To Enter " + std::string(area));
  board.machine.Pause(std::chrono::milliseconds(4000));
  return false;
}

}  // namespace virl
