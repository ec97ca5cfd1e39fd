/*
 * Runs the sysop's file maintenance menu: it shows SYSOP2, reads one key and dispatches it through
 * a key-to-function table until Enter or the end of the call. It also asks for the section number
 * that the operations use.
 */
#include "files/sysop_file_menu.h"

#include <algorithm>
#include <array>

#include "board/sysop_shell.h"
#include "files/file_menu.h"
#include "files/file_sections.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

struct SysopFileCommand {
  char key;
  void (*run)(Board& board);
};

// The DOS shell, in the file maintenance's style.
void FileShell(Board& board) { SysopShell(board, 2); }

void ListSections(Board& board) {
  SectionListingLoop(board, SectionCount(board.config));
}

constexpr std::array kCommands = {
    SysopFileCommand{'D', FileShell}, SysopFileCommand{'E', EditFileEntry},
    SysopFileCommand{'I', InstallUpload},        SysopFileCommand{'K', AskKeywordAndSearch},
    SysopFileCommand{'L', ListSections},         SysopFileCommand{'T', TypeFile},
    SysopFileCommand{'V', ViewArchive},          SysopFileCommand{'W', WhereIsFile},
};

}  // namespace

void SysopFileMenu(Board& board) {
  while (CallerPresent(board)) {
    ClearCallerScreen(board, board.line.sysop_window);
    SendBlankLines(board, 1);
    // This is reset on every pass, so a protocol name left by any command is replaced before the
    // next one runs.
    board.file_section.protocol_name = "LOCAL";
    CallerColor(board, 'C');
    ShowDisplayFile(board, "SYSOP2", 'C', false);
    SendBlankLines(board, 1);
    CallerColor(board, 'W');
    const char key = AskKey(board, " Select Option or Press (ENTER) To Exit: ");
    if (key == '\r') return;
    // Keys not in the table simply redraw the menu.
    const auto command = std::ranges::find(kCommands, key, &SysopFileCommand::key);
    if (command != kCommands.end() && CallerPresent(board)) command->run(board);
  }
}

int AskSection(Board& board) {
  while (CallerPresent(board)) {
    ShowDisplayFile(board, "FILESECT", 'Y', false);
    SendBlankLines(board, 1);
    CallerColor(board, 'W');
    const int n = ReadNumber(board, static_cast<std::int16_t>(SectionCount(board.config)), 0,
                             "Which Section (List = ?): ");
    // Negative results show FILESECT again and ask anew; 0 is passed back as no section.
    if (n >= 0) return n;
  }
  return 0;
}

}  // namespace virl
