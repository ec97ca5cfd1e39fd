/*
 * Runs one visit to the file system. It loads the index, then either goes straight to the
 * maintenance menu or loops over the caller's menu, and saves the index on both paths. Each key is
 * looked up in a table of key and handler pairs, and each handler says whether the menu stays or
 * leaves; only Q leaves. Expert callers get a short built-in menu, and others get the FILEMENU
 * display file.
 */
#include "files/file_menu.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "call/goodbye.h"
#include "files/file_index.h"
#include "files/file_sections.h"
#include "files/sysop_file_menu.h"
#include "files/transfer_menu.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "terminal/display_file.h"
#include "users/caller_state.h"

namespace virl {
namespace {

// What the menu does after a command.
enum class After { kStay, kLeave };

// One menu key and the handler it runs.
struct FileMenuCommand {
  char key;
  After (*run)(Board& board);
};

After Download(Board& board) {
  if (CallerPresent(board)) TransferMenu(board, kDownload);
  return After::kStay;
}

After Listing(Board& board) {
  SectionListingLoop(board, HighestVisibleSection(board));
  return After::kStay;
}

After Keyword(Board& board) {
  AskKeywordAndSearch(board);
  return After::kStay;
}

After Quit(Board& /*board*/) {
  return After::kLeave;
}

// This returns kStay, so after the goodbye the menu ends only through its CallerPresent check.
After SignOff(Board& board) {
  Goodbye(board);
  return After::kStay;
}

After Type(Board& board) {
  TypeFile(board);
  return After::kStay;
}

After Upload(Board& board) {
  if (CallerPresent(board)) TransferMenu(board, kUpload);
  return After::kStay;
}

After View(Board& board) {
  ViewArchive(board);
  return After::kStay;
}

After WhereIs(Board& board) {
  WhereIsFile(board);
  return After::kStay;
}

// Below kSysopLevel '#' does nothing, just like a key not in the table.
After Maintenance(Board& board) {
  if (board.caller.access_level == kSysopLevel) SysopFileMenu(board);
  return After::kStay;
}

// Keys are compared exactly as AskKey returns them.
constexpr std::array kCommands = {
    FileMenuCommand{'D', Download},    FileMenuCommand{'F', Listing}, FileMenuCommand{'K', Keyword},
    FileMenuCommand{'Q', Quit},        FileMenuCommand{'S', SignOff}, FileMenuCommand{'T', Type},
    FileMenuCommand{'U', Upload},      FileMenuCommand{'V', View},    FileMenuCommand{'W', WhereIs},
    FileMenuCommand{'#', Maintenance},
};

void ShowTimeRemaining(Board& board) {
  // The sysop is not shown a remaining time.
  if (board.caller.access_level != kSysopLevel) TimeRemaining(board);
}

char AskFullFileMenu(Board& board) {
  ShowDisplayFile(board, "FILEMENU", 'R', false);
  ShowTimeRemaining(board);
  CallerColor(board, 'W');
  return AskKey(board, "Select Option: ");
}

char AskExpertFileMenu(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
  SendBlankLines(board, 4);
  CallerColor(board, 'Y');
  ShowTimeRemaining(board);
  CallerColor(board, 'R');
  SendBlankLines(board, 1);
  SendLine(board, "(D)ownload (F)ile Listing (Q)uit (K)eyword (S)ign Off");
  SendLine(board, "(T)ype (U)pload (V)iew (W)here  (?) Display File Menu");
  SendBlankLines(board, 1);
  CallerColor(board, 'W');
  return AskKey(board, "Select Option: ");
}

char AskFileMenu(Board& board) {
  CallerColor(board, 'Y');
  // For a non-expert the full menu's answer goes straight to the dispatcher, so a '?' there is
  // treated as an unknown key.
  if (!board.caller.expert) return AskFullFileMenu(board);
  char key = AskExpertFileMenu(board);
  // "?" shows the full menu, and its answer is the command (a "?" there shows it again).
  while (key == '?' && CallerPresent(board))
    key = AskFullFileMenu(board);
  return key;
}

After RunFileMenuCommand(Board& board, char key) {
  const auto command = std::ranges::find(kCommands, key, &FileMenuCommand::key);
  return command == kCommands.end() ? After::kStay : command->run(board);
}

}  // namespace

void FileMenu(Board& board) {
  LoadFileIndex(board);
  // With sysop_entry set, the caller menu is skipped entirely.
  if (board.file_section.sysop_entry) {
    SysopFileMenu(board);
  } else {
    while (CallerPresent(board)) {
      if (RunFileMenuCommand(board, AskFileMenu(board)) == After::kLeave) break;
    }
    // The blank line is sent only if the caller is still connected; the pause happens either way.
    if (CallerPresent(board)) SendBlankLines(board, 1);
    board.machine.Pause(std::chrono::milliseconds(200));
  }
  // Reached on both paths, so the index is written back and XON/XOFF is switched on again.
  SaveFileIndex(board);
}

void SectionListingLoop(Board& board, int max) {
  while (CallerPresent(board)) {
    ShowDisplayFile(board, "FILESECT", 'Y', false);
    SendBlankLines(board, 1);
    CallerColor(board, 'W');
    const int n = ReadNumber(board, static_cast<std::int16_t>(max), 0,
                             " Select Option or Press (ENTER) To Exit: ");
    // 0 (Enter) ends the loop; a negative result shows nothing and asks again.
    if (n == 0) return;
    if (n > 0) ShowSection(board, n);
  }
}

void AskKeywordAndSearch(Board& board) {
  CallerColor(board, 'W');
  std::string keyword(ReadLine(board, "Keyword or String: ", 50, true).view());
  // Only ASCII letters are upper-cased, by subtracting 32. For example, "dos tools" becomes "DOS
  // TOOLS".
  std::ranges::transform(keyword, keyword.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  });
  ClearCallerScreen(board, false);
  KeywordSearch(board, keyword);
}

}  // namespace virl
