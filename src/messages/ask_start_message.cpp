/*
 * Asks which message to start reading at and turns its number into an index position; 0 means
 * none.
 */
#include "messages/message_rights.h"
#include "messages/scan_messages.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

int AskStartMessage(Board& board) {
  CallerColor(board, 'W');
  const MessageIndex& index = board.messages.index;
  // For example, next_number 51 makes 50 the highest number that can be asked for.
  const auto highest = static_cast<std::int16_t>(index.next_number - 1);
  const auto after_last_read = static_cast<std::int16_t>(board.caller.last_message_read + 1);
  std::int16_t n = 0;
  do {
    n = ReadNumber(board, highest, after_last_read, " Begin with which message? ");
  } while (n == -1 && CallerPresent(board));
  if (n <= 0) return 0;
  return PositionOfNumber(board, n);
}

}  // namespace virl
