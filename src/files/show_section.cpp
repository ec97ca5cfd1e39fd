/*
 * Lists section n only when the caller may see it. With no private section, any valid section is
 * listed. Otherwise the private and uploads sections depend on access level, and sections 1 to two
 * below the private one are listed freely.
 */
#include <chrono>

#include "board/activity_log.h"
#include "files/file_menu.h"
#include "files/file_sections.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

void RefuseSection(Board& board) {
  CallerColor(board, 'Y');
  SendLine(board, "Restricted Area - Access Denied!");
  for (int bell = 0; bell < 3; ++bell)
    SendText(board, "\x07");
  WriteLogEntry(board, "", LogEvent::kRestrictedArea);
  board.machine.Pause(std::chrono::milliseconds(3000));
}

}  // namespace

void ShowSection(Board& board, int n) {
  const BoardConfig& config = board.config;
  const std::uint8_t level = board.caller.access_level;
  const int private_section = PrivateFileSection(config);
  const int uploads = UploadSection(config);
  if (private_section == 0) {
    if (IsSection(config, n)) ListSection(board, n);
  } else if (n == private_section) {
    if (level < config.private_file_level)
      RefuseSection(board);
    else
      ListSection(board, n);
  } else if (n == uploads) {
    if (level < config.upload_level)
      RefuseSection(board);
    else
      ListSection(board, n);
  } else if (n >= 1 && n <= private_section - 2) {
    ListSection(board, n);
  }
}

}  // namespace virl
