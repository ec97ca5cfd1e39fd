/*
 * Lets the caller look inside an archive file. The name is looked up in the index for its section,
 * and VIEWARC.BAT from the main directory is run on the file's path.
 */
#include <chrono>
#include <string>

#include "board/run_external.h"
#include "files/file_index.h"
#include "files/file_menu.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

// The longest path handed to the viewer; a longer one is not cut but not found.
constexpr std::size_t kMaxPath = 30;

}  // namespace

// The batch gets LOCAL or REMOTE first, then the path, e.g. "/C <main path>VIEWARC.BAT REMOTE
// <path>".
std::string ViewArchiveArguments(const Board& board, std::string_view path) {
  return "/C " + board.config.main_path.str() + "VIEWARC.BAT" +
         (board.line.local_mode ? " LOCAL " : " REMOTE ") + std::string(path);
}

void ViewArchive(Board& board) {
  const std::string name = AskFileName(board).str();
  const int k = FindFileEntry(board, name);
  const int section = k > 0 ? board.file_index.entry(k).section : 0;
  const std::optional<std::string> path = SectionFilePath(board.config, name, section, kMaxPath);
  // An unlisted name, a path too long for kMaxPath, or a file absent from its section all give the
  // same message.
  if (!path || !FileInSection(board, name, section)) {
    SendLine(board, name + " Non-existent");
    board.machine.Pause(std::chrono::milliseconds(1500));
    return;
  }
  ClearCallerScreen(board, false);
  RunExternal(board, ViewArchiveArguments(board, *path), true);
}

}  // namespace virl
