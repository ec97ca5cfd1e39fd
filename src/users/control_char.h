// One byte of a clear-screen code in printable form.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// Bit 7 cleared, then: 32..126 themselves, 127 "<DEL>", 0..31 "^" and the byte + 64.
CountedString<14> ControlCharText(std::uint8_t byte);
// Sends ControlCharText, then "(WITH 8TH BIT SET)" when bit 7 was set; no line end.
void ShowControlChar(Board& board, std::uint8_t byte);

}  // namespace virl
