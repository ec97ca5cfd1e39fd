// VIRL.DAT in the current directory: the number of remote calls that completed their logon,
// as decimal text with no line end.
#pragma once

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// Reads board.caller_count. A missing file is created holding "0" and the count is left as it
// was; a file that does not hold a 16-bit decimal number reads as 0. A file that is there but
// cannot be read is the board's fatal error.
void ReadCallerCount(Board& board);
// Replaces the file's content with board.caller_count, never leaving it half written.
void WriteCallerCount(Board& board);
// Thousands commas into a decimal number, in place, after every blank is removed: "12345"
// becomes "12,345". A sign stays in front of the digits: "-32768" becomes "-32,768", "-123"
// stays "-123".
void FormatThousands(CountedString<80>& text);

}  // namespace virl
