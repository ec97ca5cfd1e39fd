// Lookups on the user file through the shared record buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"

namespace virl {

// The number of the first active record whose name equals `name` (first 26 characters,
// exactly), or 0. The last record read stays in board.users.buffer (the match, if any).
std::int16_t FindUserByName(Board& board, std::string_view name);
// The number of the first inactive record, or 0.
std::int16_t FirstFreeRecord(Board& board);
// The first active "***" record, else the record just past the end of the file; 0 when the
// file already holds the last number a record can have.
std::int16_t NextRecordNumber(Board& board);

}  // namespace virl
