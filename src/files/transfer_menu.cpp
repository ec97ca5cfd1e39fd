/*
 * Leads the caller into one transfer. A download first passes the credit check, skipped at sysop
 * level; an upload first shows the free space of the uploads drive. The protocol menu then sets
 * the protocol number and name in board.file_section for DownloadFiles or UploadFiles.
 */
#include "files/transfer_menu.h"

#include <cstdio>
#include <string>

#include "files/file_sections.h"
#include "files/transfers.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

// False when a caller below level 9 has no download credit left.
bool CreditNotice(Board& board) {
  const CallerState& caller = board.caller;
  const int factor = board.config.download_factor;
  // A caller with no uploads counts as having one: factor 3, 0 uploads and 2 downloads give 3 - 2
  // = 1 credit; a credit of 0 or less refuses.
  const int allowed = (caller.uploads == 0 ? 1 : caller.uploads) * factor;
  const int credit = allowed - caller.downloads;
  CallerColor(board, 'W');
  SendLine(board, "You are allowed to download " + std::to_string(factor) +
                      " files for each upload.");
  SendLine(board, "Record:  Downloads = " + std::to_string(caller.downloads) +
                      ", Uploads = " + std::to_string(caller.uploads) +
                      ", Download Credit =  " + std::to_string(credit) + " files");
  if (credit > 0) return true;
  SendLine(board, "You may earn download credit by uploading more files.  Thanks.");
  SendBlankLines(board, 1);
  AskKey(board, "Press Enter To Continue ");
  return false;
}

// False when the caller leaves the menu.
bool ChooseProtocol(Board& board) {
  CallerColor(board, 'C');
  SendBlankLines(board, 1);
  SendLine(board, "PROTOCOLS MARKED WITH '*' CAN BE SINGLE OR BATCH TRANSFERS");
  SendBlankLines(board, 1);
  CallerColor(board, 'Y');
  SendBlankLines(board, 1);
  for (int n = 1; n <= kProtocolCount; ++n)
    SendLine(board, ProtocolFor(n).menu_line);
  SendLine(board, "6 : Exit ");
  SendBlankLines(board, 1);
  FileSectionState& state = board.file_section;
  // Number and name are cleared first, so leaving the menu leaves no protocol chosen.
  state.protocol = 0;
  CallerColor(board, 'C');
  state.protocol_name = "";
  while (CallerPresent(board)) {
    const char key = AskKey(board, "Select Option: ");
    if (key == '\r' || key == '6') return false;
    // Keys other than 1 to 6 and Enter ask again.
    if (key >= '1' && key <= '5') {
      state.protocol = static_cast<std::uint8_t>(key - '0');
      state.protocol_name = ProtocolFor(state.protocol).name;
      return true;
    }
  }
  return false;
}

}  // namespace

void FreeSpaceNotice(Board& board) {
  const std::string_view directory = SectionDirectory(board.config, UploadSection(board.config));
  char drive = 0;
  if (!directory.empty()) {
    const char first = directory.front();
    // Only a letter as the directory's first character names a drive; anything else, including an
    // empty directory, passes drive 0.
    if (first >= 'a' && first <= 'z') drive = static_cast<char>(first - 'a' + 'A');
    if (first >= 'A' && first <= 'Z') drive = first;
  }
  const DosResult<std::uint64_t> free = board.machine.dos().FreeSpace(drive);
  // A failed query shows 0 K rather than an error.
  const std::uint64_t kilobytes = free.ok() ? free.value() / 1024 : 0;
  char field[24];
  // Right-aligned in six columns; larger values simply widen the field.
  std::snprintf(field, sizeof field, "%6llu", static_cast<unsigned long long>(kilobytes));
  CallerColor(board, 'R');
  SendBlankLines(board, 2);
  SendLine(board, std::string("Notice: ") + field + " K-Bytes of space still available. ");
  SendBlankLines(board, 1);
}

void TransferMenu(Board& board, std::string_view mode) {
  ClearCallerScreen(board, board.line.sysop_window);
  // The notices depend only on the mode; any other mode string reaches the protocol menu and then
  // runs no transfer.
  if (board.caller.access_level < kSysopLevel && mode == kDownload && !CreditNotice(board)) return;
  if (mode == kUpload) FreeSpaceNotice(board);
  if (!ChooseProtocol(board)) return;
  if (mode == kDownload) DownloadFiles(board);
  if (mode == kUpload) UploadFiles(board);
}

}  // namespace virl
