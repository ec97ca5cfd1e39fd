// A list or file the file sections could not write: the sysop or caller is told in one line
// and the operation stops with the old content in place.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

void ReportFileError(Board& board, std::string_view name, int dos_error);

}  // namespace virl
