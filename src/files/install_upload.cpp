/*
 * Installs a file already lying in the uploads section. It checks the file is there and not yet
 * indexed, then asks for a target section until one is given. It creates that section's list if it
 * is missing, then adds the entry.
 */
#include <chrono>
#include <string>

#include "files/file_index.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "files/section_files.h"
#include "files/sysop_file_menu.h"
#include "terminal/caller_output.h"

namespace virl {

void InstallUpload(Board& board) {
  const std::string name = AskFileName(board).str();
  const int uploads = UploadSection(board.config);
  if (uploads == 0 || !FileInSection(board, name, uploads)) {
    SendLine(board, "File Not In The Uploads Section");
    board.machine.Pause(std::chrono::milliseconds(1500));
    return;
  }
  // An already-indexed name or a full index ends here silently, with no message and no pause.
  if (FindFileEntry(board, name) != 0 || board.file_index.full()) return;
  int n = 0;
  while (n == 0 && CallerPresent(board))
    n = AskSection(board);
  if (n == 0) return;
  ClearCallerScreen(board, board.line.sysop_window);
  if (!FileInSection(board, SectionListName(n), n)) CreateSectionList(board, n);
  if (!AddFileEntry(board, name, n)) return;
  SendLine(board, "File installed in section #" + std::to_string(n));
  board.machine.Pause(std::chrono::milliseconds(1500));
}

}  // namespace virl
