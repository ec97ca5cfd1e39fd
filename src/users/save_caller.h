// Writes the caller on the line back to his record in the user file.
#pragma once

#include "board/board.h"

namespace virl {

// Brings the call's minutes up to date, then writes board.caller into his record through the
// shared buffer. A caller with no record yet (record_number 0) takes the first inactive
// record, else the first "***" record, else a new one at the end; record_number keeps it.
void SaveCaller(Board& board);

}  // namespace virl
