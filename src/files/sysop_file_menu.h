// File maintenance: the sysop's menu (screen SYSOP2) and the operations behind it, which keep
// a file's index entry, its list line and the file itself in step.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// Until the sysop answers Enter or the call ends. Every visit of the menu names the
// protocol "LOCAL" for the upload lines of the log.
void SysopFileMenu(Board& board);

// FILESECT and "Which Section (List = ?): "; the section chosen, 0 for none.
int AskSection(Board& board);
// Asks a name and runs the edit screen for its index entry.
void EditFileEntry(Board& board);
// Renames the file of entry k in its directory; the name to use from now on.
CountedString<12> RenameFileEntry(Board& board, int k);

enum class ListEdit : char { kRename = 'R', kEdit = 'E', kWithdraw = 'W' };
// Rewrites section `section_text`'s list: renames the line of `name` to `new_name`, edits its
// description, or withdraws it. The list is replaced in one atomic step.
void EditListLine(Board& board, std::string_view name, std::string_view new_name,
                  std::string_view section_text, ListEdit mode);
// Moves the list line and the file of `name` from one section to another; false when
// nothing moved (the old list is missing, or the file could not be moved and is still where
// it was).
bool MoveEntryToSection(Board& board, std::string_view name, std::string_view from_text,
                        std::string_view to_text);
// Removes the index entry of `name` and, when the sysop says so, the file.
void DeleteFileEntry(Board& board, std::string_view name);
// Indexes a file found in the uploads directory into a chosen section.
void InstallUpload(Board& board);

}  // namespace virl
