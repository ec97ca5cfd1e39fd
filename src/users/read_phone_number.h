// Digit-by-digit telephone number input.
#pragma once

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// "Phone Number (XXX-XXX-XXXX): " and ten digits, confirmed; `out` becomes "123-456-7890".
// Leaves `out` as it was when the caller is gone first.
void ReadPhoneNumber(Board& board, CountedString<14>& out);

}  // namespace virl
