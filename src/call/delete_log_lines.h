// Trimming the activity log: every line of one kind goes, the others stay in their order.
#pragma once

#include "board/board.h"

namespace virl {

// Removes every line of BOARDREC.BBS that begins with `marker` ('_', '.' or '*'); the lines
// kept are cut to 79 characters. The log is replaced in one atomic rewrite, so a crash leaves
// the old log or the new one. A log that cannot be opened is left alone without a word.
void DeleteLogLines(Board& board, char marker);

}  // namespace virl
