// All input: one key routine merging the caller's line with the sysop's keyboard, watching
// carrier and inactivity and handing function keys to the console; the line editor on top,
// the prompted line with its ';' split, the one-key question and the number question.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// A local key waits or the receive ring is not empty.
bool InputWaiting(Board& board);
// Waits about two seconds for input; true when some came and the caller is present.
bool WaitForInput(Board& board);
// One key of the accepted set; CR once the caller is gone.
std::uint8_t GetKey(Board& board, bool echo);
// A typed line of at most 72 characters; `echo` false shows '*' for each character.
CountedString<80> EditLine(Board& board, bool echo);
// Sends `prompt` and reads a line; the answer stops before the first ';' and is cut to
// `maxlen` characters. With `maxlen` 1, the first character or CR.
CountedString<255> ReadLine(Board& board, std::string_view prompt, int maxlen, bool echo);
// One upper-case character: a hotkey or a typed line's first character.
char AskKey(Board& board, std::string_view prompt);
// A number from 0 to `max`; `star_value` for "*", -1 for "?", 0 for an empty answer.
std::int16_t ReadNumber(Board& board, std::int16_t max, std::int16_t star_value,
                        std::string_view prompt);
// The first 26 characters, 'a' to 'z' upper-cased.
CountedString<26> UpperCase(std::string_view text);

}  // namespace virl
