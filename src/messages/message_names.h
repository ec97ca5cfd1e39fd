// The names the message base builds from numbers: text files and thread keys. A text file's
// name comes only from a message number, never from anything a caller typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// "O" + number + ".MSG": message 17's text is O17.MSG.
CountedString<14> MessageFileName(std::int32_t number);
// message_path + MessageFileName(number).
std::string MessageTextName(const Board& board, std::int32_t number);
// "MSG " + number: the subject every reply of message `number`'s thread carries.
CountedString<9> ThreadKey(std::int32_t number);
// A subject whose first three characters are "MSG".
bool IsThreadKey(std::string_view subject);

}  // namespace virl
