#include <chrono>
#include <string>

#include "files/file_index.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "files/section_text.h"
#include "files/sysop_file_menu.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

// The edit screen; the option chosen.
int AskEditOption(Board& board, const FileEntry& entry) {
  ClearCallerScreen(board, board.line.sysop_window);
  CallerColor(board, 'Y');
  SendBlankLines(board, 1);
  SendLine(board, "1 - Name    : " + entry.name.str());
  SendLine(board, "2 - Section : " + SectionText(entry.section).substr(0, 2));
  SendLine(board, "3 - Edit description");
  SendLine(board, "4 - Delete from FILES.BBS and/or disk");
  CallerColor(board, 'W');
  SendBlankLines(board, 1);
  SendLine(board, "Accesses = " + std::to_string(entry.accesses).substr(0, 4));
  CallerColor(board, 'G');
  SendBlankLines(board, 1);
  return ReadNumber(board, 4, 0, " Select Option or Press (ENTER) To Exit: ");
}

// Option 2: the entry follows its line and file to the chosen section; when nothing could
// be moved it stays where it was.
void ChangeSection(Board& board, int k) {
  int to = 0;
  while (to == 0 && CallerPresent(board))
    to = AskSection(board);
  if (to == 0) return;
  const std::string name = board.file_index.entry(k).name.str();
  const std::uint8_t from = board.file_index.entry(k).section;
  board.file_index.entry(k).section = static_cast<std::uint8_t>(to);
  // Creating the new section's list may add an entry: k stays valid, references do not.
  if (!MoveEntryToSection(board, name, SectionText(from), SectionText(to)))
    board.file_index.entry(k).section = from;
}

}  // namespace

void EditFileEntry(Board& board) {
  const std::string asked = AskFileName(board).str();
  const int k = FindFileEntry(board, asked);
  if (k == 0) {
    SendLine(board, asked + " Non-existent");
    board.machine.Pause(std::chrono::milliseconds(2000));
    return;
  }
  do {
    const int option = AskEditOption(board, board.file_index.entry(k));
    const std::string name = board.file_index.entry(k).name.str();
    const std::string section = SectionText(board.file_index.entry(k).section);
    switch (option) {
      case 1: {
        const CountedString<12> renamed = RenameFileEntry(board, k);
        board.file_index.entry(k).name = renamed.view();
        EditListLine(board, name, renamed, section, ListEdit::kRename);
        WriteFileIndex(board);
        break;
      }
      case 2:
        ChangeSection(board, k);
        WriteFileIndex(board);
        break;
      case 3:
        EditListLine(board, name, "", section, ListEdit::kEdit);
        break;
      case 4:
        EditListLine(board, name, "", section, ListEdit::kWithdraw);
        DeleteFileEntry(board, name);
        return;
      case 0:
        return;
      default:
        break;
    }
  } while (CallerPresent(board));
}

CountedString<12> RenameFileEntry(Board& board, int k) {
  CountedString<12> old_name(board.file_index.entry(k).name.view());
  const int section = board.file_index.entry(k).section;
  SendText(board, "New ");
  CountedString<12> new_name = AskFileName(board);
  if (new_name.empty()) return old_name;
  if (FileInSection(board, new_name, section)) {
    SendLine(board, new_name.str() + " Already Exists");
    return old_name;
  }
  const auto from = SectionFilePath(board.config, old_name, section);
  const auto to = SectionFilePath(board.config, new_name, section);
  if (!from || !to) return old_name;
  const int error = board.machine.dos().Rename(*from, *to);
  // A file already gone from the disk leaves nothing to rename; any other failure leaves the
  // file under its old name, and so the entry.
  if (error != kDosOk && error != kDosFileNotFound) {
    SendLine(board, old_name.str() + " Not Renamed");
    return old_name;
  }
  return new_name;
}

}  // namespace virl
