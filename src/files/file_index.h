// FILES.BBS in the main directory, loaded into board.file_index on the way into the file
// system and written back on every way out. XON/XOFF flow control is off while it is loaded,
// so a caller's ^S and ^Q reach the transfer programs as data.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"

namespace virl {

std::string FileIndexName(const Board& board);

// Reads FILES.BBS (an empty index when it is missing) and switches XON/XOFF off. Records
// past the first 1000 are kept aside untouched.
void LoadFileIndex(Board& board);
// Replaces FILES.BBS with the index in one atomic rewrite, empties the table and switches
// XON/XOFF on.
void SaveFileIndex(Board& board);
// The same rewrite with the table kept (nothing when it is not loaded): every change to the
// entries is written at once, so a board stopped later in the visit leaves an index that
// still matches the lists.
void WriteFileIndex(Board& board);
// The number (from 1) of the first entry named exactly `name`; 0 when there is none or the
// name is empty.
int FindFileEntry(const Board& board, std::string_view name);

}  // namespace virl
