/*
 * Starts a section's list file afresh with its header, then enters the list itself as the
 * section's first file.
 */
#include "files/file_error.h"
#include "files/file_sections.h"
#include "files/list_line.h"
#include "files/section_files.h"

namespace virl {

void CreateSectionList(Board& board, int n) {
  // A number that is not a section returns silently.
  if (!IsSection(board.config, n)) return;
  const std::string list = SectionListPath(board.config, n);
  const int error = board.machine.dos().RewriteTextFileAtomically(
      list, ListHeader(board.config.file_section_names[static_cast<std::size_t>(n)].view()));
  // When the rewrite fails, the error is reported and the list file is not indexed.
  if (error != kDosOk) {
    ReportFileError(board, list, error);
    return;
  }
  AddFileEntry(board, SectionListName(n), n);
}

}  // namespace virl
