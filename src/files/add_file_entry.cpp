/*
 * Adds a file to a section. It records the file in the file index, moves it from the upload
 * section's directory when that directory differs, and logs the upload. It then appends a list
 * line with the file's size, stamp and description, and saves the index. A section's own list file
 * gets a fixed description instead of one asked from the caller.
 */
#include <string>

#include "board/activity_log.h"
#include "files/ask_description.h"
#include "files/file_error.h"
#include "files/file_index.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "files/list_line.h"
#include "files/section_files.h"
#include "platform/dos_date.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

// The size and stamp of the file as it lies in the section now; a file that cannot be read
// (its move failed) is listed as empty and of today.
DosFileInfo ListedFileInfo(Board& board, std::string_view name, int n) {
  // When no path exists for the name, or FileInfo fails, the code falls through to today's stamp.
  if (const auto path = SectionFilePath(board.config, name, n)) {
    DosResult<DosFileInfo> info = board.machine.dos().FileInfo(*path);
    if (info.ok()) return info.value();
  }
  DosFileInfo today;
  today.packed_time = PackDosDateTime(board.machine.clock().LocalNow());
  return today;
}

}  // namespace

bool AddFileEntry(Board& board, std::string_view name, int n) {
  const BoardConfig& config = board.config;
  if (!IsSection(config, n) || !IsValidFileName(name)) return false;
  // A full index refuses the file before anything is recorded or moved.
  if (board.file_index.full()) {
    SendLine(board, "File space currently full.");
    return false;
  }
  board.file_index.entries.push_back(
      FileEntry{.name = name, .section = static_cast<std::uint8_t>(n)});

  // CreateSectionList adds a section's own list file through this function; that file is neither
  // moved nor described by the caller.
  const bool own_list = name == SectionListName(n);
  const int uploads = UploadSection(config);
  // An upload section of 0, or one that shares the target's directory, skips the move.
  if (!own_list && uploads != 0 && SectionDirectory(config, n) != SectionDirectory(config, uploads))
    MoveFileBetweenSections(board, name, uploads, n);
  WriteLogEntry(board, name, LogEvent::kUploaded);

  const std::string description =
      own_list ? BlankFilled(kOwnListDescription, kDescriptionLength) : AskDescription(board);
  const DosFileInfo info = ListedFileInfo(board, name, n);
  const std::string list = SectionListPath(config, n);
  const int error = board.machine.dos().AppendTextFile(
      list, {ListLine(name, info.size, info.packed_time, description)});
  // A failed append is reported, but the index is still saved and true is returned.
  if (error != kDosOk) ReportFileError(board, list, error);
  WriteFileIndex(board);
  return true;
}

}  // namespace virl
