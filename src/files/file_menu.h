// The file system as a caller meets it: the file menu, which loads the index on the way in
// and saves it on every way out, and the browsing routines it shares with the maintenance
// menu.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"

namespace virl {

// One visit to the file system; with board.file_section.sysop_entry, straight to the
// maintenance menu.
void FileMenu(Board& board);

// The access check for section n (refused: a bell line and a log line), then ListSection.
void ShowSection(Board& board, int n);
// The section's list 17 lines a page in alternating colours, with the download offer; one
// " VIEWED FILE SECT n" log line.
void ListSection(Board& board, int n);
// Every list line holding `keyword` in the sections the caller may see.
void KeywordSearch(Board& board, std::string_view keyword);
// Asks a name and tells its section.
void WhereIsFile(Board& board);
// Asks a name and shows the file as text, counting one access.
void TypeFile(Board& board);
// Asks a name and runs VIEWARC.BAT on it.
void ViewArchive(Board& board);

// The command processor's argument line for viewing the archive at `path`.
std::string ViewArchiveArguments(const Board& board, std::string_view path);
// The section prompt loop of the listing commands: FILESECT, a number up to `max`, the
// listing; Enter ends it.
void SectionListingLoop(Board& board, int max);
// "Keyword or String: ", then the search on a clear screen.
void AskKeywordAndSearch(Board& board);

}  // namespace virl
