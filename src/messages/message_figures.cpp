/*
 * Builds the message menu's figures as text from the loaded index and the configured level.
 */
#include "messages/message_figures.h"

namespace virl {
namespace {

std::string Width4(long value) {
  std::string text = std::to_string(value);
  // Left-pads to four characters: 37 gives "  37", and wider values are kept whole.
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  return text;
}

}  // namespace

MessageFigures MakeMessageFigures(const Board& board) {
  const MessageIndex& index = board.messages.index;
  return MessageFigures{
      .count = Width4(index.count),
      .next_number = Width4(index.next_number),
      .last_number = Width4(index.next_number - 1),
      .level = std::to_string(board.config.message_level).substr(0, 1),
  };
}

}  // namespace virl
