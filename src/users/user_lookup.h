// One record read by number, leaving the shared record buffer untouched: for the message base,
// which names senders and addressees by their record numbers.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// The name of record `number`; empty when the file holds no such record.
CountedString<26> GetUserName(Board& board, std::int16_t number);
// The access level of record `number`; 0 when the file holds no such record.
std::uint8_t GetUserLevel(Board& board, std::int16_t number);

}  // namespace virl
