// The sysop's own keyboard, read for the console windows: one key at a time, or a line typed
// the way the DOS console reads one. Only the local keyboard counts here, whether or not a
// caller is still on the line; the line keeps being served while the sysop types.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// Waits as long as it takes for a local key and gives its next byte: for an extended key a
// NUL first and its scan code on the next call.
std::uint8_t ReadLocalKey(Board& board);

// A line typed at the local keyboard, ended by Enter: each character is echoed at the
// console's cursor, Backspace takes the last one back, extended keys and other control keys
// are ignored; at most 79 characters.
CountedString<80> ReadLocalLine(Board& board);

}  // namespace virl
