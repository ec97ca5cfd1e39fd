/*
 * Asks for up to three file names and checks each one against the index, its section's directory
 * and the secured rule. It then checks the minutes the transfer needs against the caller's time
 * left, which the sysop skips, and runs the protocol driver. On success it logs the download and
 * counts accesses and downloads. names and paths stay parallel by slot: a rejected name is cleared
 * and its path slot stays empty, so later loops skip it.
 */
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "board/activity_log.h"
#include "files/file_index.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "files/transfers.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

// All three slots are joined, empty ones included, so a missing name leaves separators doubled or
// trailing. For example, {"A.ZIP", "", ""} with " " gives "A.ZIP  ".
std::string JoinNames(const TransferNames& names, std::string_view between) {
  return names[0] + std::string(between) + names[1] + std::string(between) + names[2];
}

}  // namespace

TransferNames AskTransferNames(Board& board) {
  TransferNames names;
  // Protocols numbered below 4 take one file, so only one name is asked. The driver line later
  // passes only the first path for protocols up to 3.
  const bool single = board.file_section.protocol < 4;
  ClearCallerScreen(board, board.line.sysop_window);
  SendBlankLines(board, 2);
  if (!single) {
    SendLine(board, "You are allowed to transfer three files at a time.  If you are sending");
    SendLine(board, "less than three files just press 'ENTER' at the prompt to end listing.");
    SendBlankLines(board, 1);
    SendText(board, "1st ");
  }
  names[0] = AskFileName(board).str();
  // An empty answer ends the list, and the slots after it stay empty.
  if (single || names[0].empty()) return names;
  SendText(board, "2nd ");
  names[1] = AskFileName(board).str();
  if (names[1].empty()) return names;
  SendText(board, "3rd ");
  names[2] = AskFileName(board).str();
  return names;
}

// A requested path is not cut to the old 30 characters: a cut path would name another file.
void DownloadFiles(Board& board) {
  CallerColor(board, 'C');
  TransferNames names = AskTransferNames(board);
  CallerColor(board, 'Y');
  SendBlankLines(board, 1);
  TransferNames paths;
  bool any = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    const int k = FindFileEntry(board, names[i]);
    // An unindexed name gets section 0, which is never used because k == 0 skips the path lookup.
    const int section = k == 0 ? 0 : board.file_index.entry(k).section;
    std::optional<std::string> path;
    if (k != 0 && FileInSection(board, names[i], section))
      path = SectionFilePath(board.config, names[i], section);
    if (!path) {
      SendLine(board, names[i] + " Non-existent");
      names[i].clear();
    } else if (IsSecured(board, names[i])) {
      SendLine(board, names[i] + " Is Secured!");
      names[i].clear();
    } else {
      paths[i] = *path;
      any = true;
    }
  }
  if (!any) {
    SendBlankLines(board, 1);
    CallerColor(board, 'Y');
    AskKey(board, "Press Enter To Continue ");
    return;
  }
  if (board.caller.access_level != kSysopLevel) {
    CallerColor(board, 'C');
    SendBlankLines(board, 1);
    SendLine(board, "Checking the file(s) request");
    SendBlankLines(board, 1);
    double total = 0;
    for (const std::string& path : paths)
      if (!path.empty()) total += EstimateTransferMinutes(board, path);
    // The estimates are summed and then rounded to whole minutes before the comparison. For
    // example, 2.4 + 1.3 = 3.7 needs 4 minutes left.
    const double needed = std::round(total);
    CallerColor(board, 'W');
    if (board.caller.minutes_left >= needed) {
      SendLine(board, "Download Of " + JoinNames(names, " ") + " Has Been Approved");
      SendBlankLines(board, 1);
      CallerColor(board, 'Y');
      const char answer = AskKey(board, "Continue (Y/N)? ");
      // Enter counts as yes; any other key cancels.
      if (answer != 'Y' && answer != '\r') return;
    } else {
      SendBlankLines(board, 1);
      CallerColor(board, 'Y');
      SendLine(board, "Sorry, not enough time left!");
      SendBlankLines(board, 1);
      AskKey(board, "Press Enter To Continue ");
      return;
    }
  }
  // The caller may have gone during the prompts above.
  if (!CallerPresent(board)) return;
  ClearCallerScreen(board, board.line.sysop_window);
  CallerColor(board, 'C');
  SendLine(board, "The " + board.file_section.protocol_name.str() + " download of " +
                      JoinNames(names, " - ") + " is");
  SendLine(board, "now ready. Type ALT-N to cancel the download.");
  board.machine.Pause(std::chrono::milliseconds(3000));
  SendBlankLines(board, 1);
  // The protocol's download verb is joined to the file list with no space added between them.
  const std::string_view verb = ProtocolFor(board.file_section.protocol).download;
  const std::string list =
      board.file_section.protocol <= 3 ? paths[0] : JoinNames(paths, " ");
  // A nonzero driver result skips both the log line and the counts.
  if (RunProtocolDriver(board, std::string(verb) + list) != 0) return;
  WriteLogEntry(board, JoinNames(names, " "), LogEvent::kDownloaded);
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const int k = FindFileEntry(board, name);
    // Accesses rise only for names still found in the index, but downloads count every surviving
    // name.
    if (k != 0) ++board.file_index.entry(k).accesses;
    ++board.caller.downloads;
  }
}

}  // namespace virl
