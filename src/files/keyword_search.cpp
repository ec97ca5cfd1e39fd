/*
 * Searches each visible section's list, from 1 upward, for lines containing a keyword. It pauses
 * for a key after each section that had matches, and SearchSection tells the loop whether to go on
 * or stop.
 */
#include <chrono>
#include <string>

#include "files/file_menu.h"
#include "files/file_sections.h"
#include "files/list_reader.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

enum class Go { kOn, kStop };

// Sends the matching lines of section n's list; kStop when the search ends here.
Go SearchSection(Board& board, int n, std::string_view keyword) {
  // A section with no name shows no heading, and its missing list ends the whole search with "End
  // Of Search" instead of skipping on to the next section.
  const bool titled = !board.config.file_section_names[static_cast<std::size_t>(n)].empty();
  CallerColor(board, 'Y');
  if (titled) SendLine(board, "Searching File Section #" + std::to_string(n));
  SendBlankLines(board, 1);
  std::optional<ListReader> list = ListReader::Open(board, SectionListPath(board.config, n));
  if (!list) {
    CallerColor(board, 'G');
    if (titled) return Go::kOn;
    SendLine(board, "End Of Search");
    return Go::kStop;
  }
  bool matched = false;
  while (std::optional<std::string> line = list->Next()) {
    if (!CallerPresent(board)) return Go::kStop;
    // An empty keyword is found in every line that is not empty.
    if (line->empty() || line->find(keyword) == std::string::npos) continue;
    CallerColor(board, 'W');
    SendLine(board, *line);
    matched = true;
  }
  // Sections without a match go straight on without asking for a key.
  if (!matched) return Go::kOn;
  CallerColor(board, 'C');
  SendBlankLines(board, 1);
  // Any key other than 'Q' goes on to the next section.
  if (AskKey(board, "Press <ENTER> to continue or type 'Q' to quit: ") == 'Q') return Go::kStop;
  SendBlankLines(board, 1);
  return Go::kOn;
}

}  // namespace

void KeywordSearch(Board& board, std::string_view keyword) {
  const int max = HighestVisibleSection(board);
  for (int n = 1; n <= max && CallerPresent(board); ++n) {
    if (SearchSection(board, n, keyword) == Go::kStop) break;
  }
  // The search always ends with this keypress, however it stopped; 'Y' only adds a short pause.
  if (AskKey(board, "Press Enter To Continue ") == 'Y')
    board.machine.Pause(std::chrono::milliseconds(50));
}

}  // namespace virl
