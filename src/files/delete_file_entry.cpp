/*
 * Removes a file's entry from the index and rewrites FILES.BBS at once, then offers to erase the
 * file itself from its section's directory. The disk path is worked out from the entry's section
 * before the entry is erased. A name not in the index does nothing and prints nothing.
 */
#include <chrono>
#include <optional>
#include <string>

#include "files/file_index.h"
#include "files/file_sections.h"
#include "files/sysop_file_menu.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

// The longest path deleted; a longer one is not cut but not found.
constexpr std::size_t kMaxPath = 25;

}  // namespace

void DeleteFileEntry(Board& board, std::string_view name) {
  const int k = FindFileEntry(board, name);
  if (k == 0) return;
  const int section = board.file_index.entry(k).section;
  // This is taken before the erase because afterwards entry k is another file or none. An invalid
  // name, or a path longer than kMaxPath, gives no path, so the disk step reports the file as
  // non-existent.
  const std::optional<std::string> path = SectionFilePath(board.config, name, section, kMaxPath);
  auto& entries = board.file_index.entries;
  entries.erase(entries.begin() + (k - 1));
  WriteFileIndex(board);

  CallerColor(board, 'Y');
  SendLine(board, "File deleted from the directory)");
  SendBlankLines(board, 1);
  if (AskKey(board, "Delete the file from the disk (Y/N)? ") != 'Y') return;
  // Each of these cases gives the same message: no path, no readable file in the section, or a
  // failed erase. The index entry is already gone either way.
  if (!path || !FileInSection(board, name, section) || board.machine.dos().Erase(*path) != kDosOk) {
    SendLine(board, std::string(name) + " Non-existent");
    board.machine.Pause(std::chrono::milliseconds(1000));
    return;
  }
  CallerColor(board, 'Y');
  SendLine(board, "File deleted from the disk.");
  board.machine.Pause(std::chrono::milliseconds(1500));
}

}  // namespace virl
