// The transfer menu: downloads ("DLOAD") and uploads ("ULOAD") through the protocol driver.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

inline constexpr std::string_view kDownload = "DLOAD";
inline constexpr std::string_view kUpload = "ULOAD";

// For now it tells the caller that transfers are not open yet.
void TransferMenu(Board& board, std::string_view mode);

}  // namespace virl
