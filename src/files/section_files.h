// Files entering a section and moving between sections: the index entry, the list line and
// the file itself kept in step.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

// Appends an index entry for `name` in section n, brings the file over from the uploads
// directory when that differs, logs the upload, asks its description (the section's own
// list gets a fixed one) and appends its line to the section's list, creating the list
// without header when missing. False, with "File space currently full." and nothing
// changed, when the index holds 1000 entries already.
bool AddFileEntry(Board& board, std::string_view name, int n);

// Moves `name` from section `from`'s directory to section `to`'s after a "From: ... To: ..."
// line: renamed on the same drive (the first characters of the directories agree), copied
// otherwise. A move never replaces a file in the target directory, and a copy deletes the
// source only once the whole copy is written and closed, so no failure loses the file. True
// when the file now lies in `to`'s directory.
bool MoveFileBetweenSections(Board& board, std::string_view name, int from, int to);

// Writes a new list with its four header lines for section n and indexes it with its own
// line. Used where the list is missing.
void CreateSectionList(Board& board, int n);

}  // namespace virl
