/*
 * Shows a text file from a file section to the caller, paged or continuous, after checking that it
 * is listed, present in its section and not secured. Each showing is counted in the file index.
 */
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "board/activity_log.h"
#include "call/restricted_notice.h"
#include "files/file_index.h"
#include "files/file_menu.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

// The longest path the typed file may have; a longer one is not cut but not found.
constexpr std::size_t kMaxPath = 25;

// Repeats until P or C is pressed. When the caller has gone, whatever key came back is returned,
// and TypeFile then shows the file continuously.
char AskPaging(Board& board) {
  for (;;) {
    const char key = AskKey(board, "With (P)aging or (C)ontinuous? ");
    if (key == 'P' || key == 'C' || !CallerPresent(board)) return key;
  }
}

}  // namespace

void TypeFile(Board& board) {
  board.text_display.no_closing_prompt = false;
  ClearCallerScreen(board, false);
  CallerColor(board, 'C');
  SendBlankLines(board, 3);
  const std::string name = AskFileName(board).str();
  // FindFileEntry gives 0 for an unknown name, which maps to section 0. The path is empty when it
  // would be longer than kMaxPath.
  const int k = FindFileEntry(board, name);
  const int section = k > 0 ? board.file_index.entry(k).section : 0;
  const std::optional<std::string> path = SectionFilePath(board.config, name, section, kMaxPath);
  if (path && FileInSection(board, name, section)) {
    if (IsSecured(board, name)) {
      RestrictedNotice(board);
      SendLine(board, name + " Is Secured!");
      board.machine.Pause(std::chrono::milliseconds(2000));
      return;
    }
    std::int16_t& accesses = board.file_index.entry(k).accesses;
    // The access count stops at 32767 instead of wrapping negative.
    if (accesses < std::numeric_limits<std::int16_t>::max()) ++accesses;
    const char paging = AskPaging(board);
    ClearCallerScreen(board, false);
    CallerColor(board, 'C');
    TypeTextFile(board, *path, paging != 'P', kEveryLine);
  } else {
    SendLine(board, name + " Non-existent");
    AskKey(board, "Press Enter To Continue ");
  }
  // The view is logged whether the file was shown or not, but not when it is secured. Without a
  // path, the section directory plus the name is logged.
  WriteLogEntry(board, path.value_or(std::string(SectionDirectory(board.config, section)) + name),
                LogEvent::kViewed);
}

}  // namespace virl
