/*
 * Takes files from the caller through the protocol driver into the uploads section. The asked
 * names are checked against the file index, the driver runs in the uploads directory, and each
 * file then found there gets an index entry through AddUpload.
 */
#include <chrono>
#include <string>

#include "files/file_index.h"
#include "files/file_sections.h"
#include "files/section_files.h"
#include "files/transfers.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

void UploadFiles(Board& board) {
  if (board.file_index.full()) {
    SendLine(board, "File space currently full.");
    return;
  }
  CallerColor(board, 'W');
  SendBlankLines(board, 1);
  CallerColor(board, 'C');
  TransferNames names = AskTransferNames(board);
  SendBlankLines(board, 1);
  CallerColor(board, 'Y');
  bool any = false;
  for (std::string& name : names) {
    if (name.empty()) continue;
    // A name already in the index is cleared, so it is neither handed to the driver nor entered
    // afterwards. The announcement then shows an empty slot, e.g. "A.ZIP -  - C.ZIP".
    if (FindFileEntry(board, name) != 0) {
      SendLine(board, name + " Already Exists");
      name.clear();
    } else {
      SendLine(board, "Upload Of " + name + " Approved");
      any = true;
    }
  }
  if (!any) {
    AskKey(board, "Press Enter To Continue ");
    return;
  }
  const char answer = AskKey(board, "Continue (Y/N)? ");
  // Enter counts as yes; any key other than Y cancels.
  if (answer != 'Y' && answer != '\r') return;
  // A board without an uploads section has nowhere to receive files.
  const int uploads = UploadSection(board.config);
  if (!CallerPresent(board) || uploads == 0) return;
  ClearCallerScreen(board, board.line.sysop_window);
  const std::string listed = names[0] + " - " + names[1] + " - " + names[2];
  SendLine(board, "The " + board.file_section.protocol_name.str() + " upload of " + listed);
  SendLine(board, "now ready.  Type ALT-N to cancel the upload.");
  board.machine.Pause(std::chrono::milliseconds(3000));
  SendBlankLines(board, 1);
  const std::string_view verb = ProtocolFor(board.file_section.protocol).upload;
  // Protocols 1 to 3 take a single file, so only the first name goes to the driver.
  const std::string list = board.file_section.protocol <= 3
                               ? names[0]
                               : names[0] + " " + names[1] + " " + names[2];
  const int status =
      RunProtocolDriver(board, std::string(verb) + list, SectionDirectory(board.config, uploads));
  // A non-zero driver status records nothing. Otherwise only names whose file now exists in the
  // uploads section are entered.
  if (status != 0) return;
  for (const std::string& name : names)
    if (!name.empty() && FileInSection(board, name, uploads)) AddUpload(board, name);
}

void AddUpload(Board& board, std::string_view name) {
  ClearCallerScreen(board, board.line.sysop_window);
  SendLine(board, "Filename = " + std::string(name));
  SendBlankLines(board, 1);
  // The caller's upload count rises only when the index accepts the entry.
  if (AddFileEntry(board, name, UploadSection(board.config))) ++board.caller.uploads;
}

}  // namespace virl
