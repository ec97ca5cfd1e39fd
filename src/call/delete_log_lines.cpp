/*
 * Rewrites the activity log without the lines that start with one marker character, and cuts every
 * kept line to 79 characters.
 */
#include "call/delete_log_lines.h"

#include <string>
#include <vector>

#include "board/activity_log.h"
#include "platform/dos_error.h"

namespace virl {
namespace {

constexpr std::size_t kKeptLineLength = 79;

}  // namespace

void DeleteLogLines(Board& board, char marker) {
  const DosServices& dos = board.machine.dos();
  const std::string log = ActivityLogName(board);
  // A log that cannot be opened returns here, before any read or rewrite.
  if (!dos.Open(log, OpenMode::kRead).ok()) return;

  std::vector<std::string> kept;
  for (std::string& line : OrDie(dos.ReadTextFile(log))) {
    // An empty line has no first character, so it is always kept.
    if (!line.empty() && line.front() == marker) continue;
    // For example, a 100-character line keeps its first 79 characters.
    if (line.size() > kKeptLineLength) line.resize(kKeptLineLength);
    kept.push_back(std::move(line));
  }
  CheckDos(dos.RewriteTextFileAtomically(log, kept, NewFileAccess::kOwnerOnly));
}

}  // namespace virl
