// The board's screens and texts: display files sent byte for byte in their ASCII or ANSI
// version, and text files shown line by line with paging and an optional line filter.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

// Line filters of TypeTextFile.
inline constexpr char kEveryLine = 'G';
inline constexpr char kCallLines = 'L';     // lines starting with '*'
inline constexpr char kCommentLines = 'C';  // lines starting with '.'
inline constexpr char kEventLines = 'B';    // lines starting with '_'

// Sends menu_path + name (12 characters used) + ".ANS" for ANSI graphics, else ".ASC", byte
// for byte; colour ASCII gets `colour` first. A missing file gives "<file> Non-existent" and
// a 3 s pause instead. With `pause`, ends with "Press Enter To Continue " unless the caller
// is gone. The sysop's function keys are served between bytes; the caller cannot interrupt.
void ShowDisplayFile(Board& board, std::string_view name, char colour, bool pause);
// Shows the text file `file` (a whole path, 25 characters used) line by line, 80 characters
// of each, pausing every 16 shown lines unless `continuous` (Q there ends the display);
// `mode` chooses the lines shown. Ends with "Press Enter To Continue " unless quit or
// board.text_display.no_closing_prompt. A missing file gives "File Non-existent".
void TypeTextFile(Board& board, std::string_view file, bool continuous, char mode);

}  // namespace virl
