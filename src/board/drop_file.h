// DORINFO1.DEF, the drop file from which a door learns who is calling, on which port and at
// what speed, and how many minutes he has left: 13 CR LF lines in the main directory, written
// anew before every door.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"

namespace virl {

// The file's 13 lines for the caller on the line now.
std::vector<std::string> DropFileLines(const Board& board);
// Writes them; a write error ends the program with a run-time error.
void WriteDropFile(Board& board);

}  // namespace virl
