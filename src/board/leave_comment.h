// A comment of up to six lines for the sysop, appended to the activity log as one block:
// a header with the caller's name and the time, a line per typed line, a "." for every line
// left unused after an empty one, and a closing ".". A comment cut off by a lost line keeps
// only the lines typed. Words running past a line's end move on to the next line.
#pragma once

#include "board/board.h"

namespace virl {

void LeaveComment(Board& board);

}  // namespace virl
