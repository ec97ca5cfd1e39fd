/*
 * Pages a section list to the caller 17 lines at a time in alternating colours. After each full
 * page it asks whether to go on, download or quit, and after a last partial page it offers a
 * download. The view is logged whenever the list opened, however the paging ended.
 */
#include <chrono>
#include <string>

#include "board/activity_log.h"
#include "files/file_menu.h"
#include "files/file_sections.h"
#include "files/list_reader.h"
#include "files/transfer_menu.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr int kLinesPerPage = 17;
constexpr char kEnter = '\r';

enum class PageAnswer { kNextPage, kDone };

// The pause after a full page: Enter goes on, D offers the transfer, Q ends.
PageAnswer AskAtFullPage(Board& board) {
  SendBlankLines(board, 1);
  CallerColor(board, 'C');
  while (CallerPresent(board)) {
    // Keys other than Enter, D and Q ask the same prompt again.
    const char key = AskKey(board, "(D)ownload  (Q)uit - or - Press Enter To Continue  -> ");
    if (key == kEnter && CallerPresent(board)) {
      ClearCallerScreen(board, board.line.sysop_window);
      return PageAnswer::kNextPage;
    }
    if (key == 'D' && CallerPresent(board)) {
      TransferMenu(board, kDownload);
      return PageAnswer::kDone;
    }
    if (key == 'Q') return PageAnswer::kDone;
  }
  return PageAnswer::kDone;
}

void AskAtEnd(Board& board) {
  while (CallerPresent(board)) {
    CallerColor(board, 'C');
    SendBlankLines(board, 1);
    const char key = AskKey(board, "(D)ownload or Press ENTER to return to the File Menu -> ");
    if (key == kEnter || key == 'Q') return;
    if (key == 'D' && CallerPresent(board)) {
      TransferMenu(board, kDownload);
      return;
    }
  }
}

}  // namespace

void ListSection(Board& board, int n) {
  ClearCallerScreen(board, board.line.sysop_window);
  std::optional<ListReader> list = ListReader::Open(board, SectionListPath(board.config, n));
  // A missing list returns without writing the log entry.
  if (!list) {
    if (AskKey(board, "Sorry, no files are available.  Press Enter To Continue ") == 'Y')
      board.machine.Pause(std::chrono::milliseconds(1500));
    return;
  }
  int on_page = 0;
  bool ended_early = false;
  bool after_pause = false;
  while (CallerPresent(board)) {
    std::optional<std::string> line = list->Next();
    if (!line) {
      // A page begun by Enter with nothing left on it shows one empty line.
      if (after_pause && on_page == 0) {
        CallerColor(board, 'G');
        SendBlankLines(board, 1);
        on_page = 1;
      }
      break;
    }
    ++on_page;
    // Odd lines of each page are green and even ones white, counting anew after each pause.
    CallerColor(board, on_page % 2 == 1 ? 'G' : 'W');
    SendLine(board, *line);
    if (on_page == kLinesPerPage) {
      // The count is reset before asking, so a list that ends exactly on a page boundary reaches
      // AskAtEnd only through the empty line below.
      on_page = 0;
      after_pause = true;
      if (AskAtFullPage(board) == PageAnswer::kDone) {
        ended_early = true;
        break;
      }
    }
  }
  if (!ended_early && CallerPresent(board) && on_page > 0) AskAtEnd(board);
  WriteLogEntry(board, "FILE SECT " + std::to_string(n), LogEvent::kViewed);
}

}  // namespace virl
