// One transfer through the protocol driver DSZ.COM: the names asked, the checks, the time
// estimate, the driver's command line and what is recorded after a complete transfer.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

struct Protocol {
  std::string_view menu_line;
  std::string_view name;
  std::string_view download;  // the verb and options in front of the path(s)
  std::string_view upload;
};

// Protocols 1 to 5 at indexes 1 to 5.
const Protocol& ProtocolFor(int number);
inline constexpr int kProtocolCount = 5;

// Up to three names; a name dropped or not asked is empty.
using TransferNames = std::array<std::string, 3>;

// One name (protocols 1 to 3) or up to three, each with "File Name: ".
TransferNames AskTransferNames(Board& board);

void DownloadFiles(Board& board);
void UploadFiles(Board& board);

// Minutes to send `file` (a DOS name) at the call's speed with the chosen protocol. A local
// call is taken to run at 2400 from here on.
double EstimateTransferMinutes(Board& board, std::string_view file);

// Enters one received file into the uploads section with its description.
void AddUpload(Board& board, std::string_view name);

// "port N speed S" followed by `arguments`.
std::string DriverCommandLine(const Board& board, std::string_view arguments);

// Runs DSZ.COM from the main directory with the driver's command line, in `directory` (a DOS
// directory name; the board's own when empty), then sets the line up again. The driver's
// exit status; non-zero when it could not be started or its directory not entered.
int RunProtocolDriver(Board& board, std::string_view arguments, std::string_view directory = {});

}  // namespace virl
