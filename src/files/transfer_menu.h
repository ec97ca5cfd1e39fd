// The transfer menu: downloads ("DLOAD") and uploads ("ULOAD") through the protocol driver.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

inline constexpr std::string_view kDownload = "DLOAD";
inline constexpr std::string_view kUpload = "ULOAD";

// The credit notice (downloads) or the free-space notice (uploads), the protocol menu, then
// one transfer. Callers below level 9 without download credit go no further.
void TransferMenu(Board& board, std::string_view mode);

// The free space of the uploads drive, in K.
void FreeSpaceNotice(Board& board);

}  // namespace virl
