/*
 * Builds message text file names and thread keys from message numbers alone; MessageTextName puts
 * the configured message path in front.
 */
#include "messages/message_names.h"

namespace virl {

CountedString<14> MessageFileName(std::int32_t number) {
  return CountedString<14>("O" + std::to_string(number) + ".MSG");
}

std::string MessageTextName(const Board& board, std::int32_t number) {
  return board.config.message_path.str() + MessageFileName(number).str();
}

CountedString<9> ThreadKey(std::int32_t number) {
  return CountedString<9>("MSG " + std::to_string(number));
}

bool IsThreadKey(std::string_view subject) {
  // Only the first three characters are compared, so any subject starting with "MSG" counts as a
  // thread key, with or without the space and number.
  return subject.substr(0, 3) == "MSG";
}

}  // namespace virl
