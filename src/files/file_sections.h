// The file sections as the settings describe them: their numbers, their directories, the
// uploads and private sections and who may see them, the list file's name, and whether a
// file lies in a section or is secured from the caller.
//
// A board with fewer than three sections has no uploads and no private section: all of its
// sections are ordinary, seen by every caller admitted to the file system, and nothing on it
// is secured. (The settings' own derived numbers would put those roles on section 0 or
// below.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board.h"

namespace virl {

// TOTFILE, held to the 20 sections the settings have room for.
int SectionCount(const BoardConfig& config);
// 0 when the board has none.
int UploadSection(const BoardConfig& config);
int PrivateFileSection(const BoardConfig& config);
// The highest section the caller may list and search.
int HighestVisibleSection(const Board& board);

bool IsSection(const BoardConfig& config, int n);
// The directory prefix of section n; empty for a number that is no section.
std::string_view SectionDirectory(const BoardConfig& config, int n);
// "DIR" + n + ".BBS".
std::string SectionListName(int n);
// The section's directory followed by its list's name.
std::string SectionListPath(const BoardConfig& config, int n);

// The DOS name of `name` in section n; none when the name is not a valid file name (so it
// cannot leave the section's directory) or n is no section.
std::optional<std::string> SectionFilePath(const BoardConfig& config, std::string_view name, int n);
// As above, and none when the whole name is longer than `limit`: a name cut to fit would
// name some other file.
std::optional<std::string> SectionFilePath(const BoardConfig& config, std::string_view name, int n,
                                           std::size_t limit);

// True when that file exists in section n's directory and can be read. Silent.
bool FileInSection(Board& board, std::string_view name, int n);

// The secured rule for the entry FindFileEntry finds: in the private section below
// private_file_level, in the uploads section below upload_level. Unindexed names are not
// secured.
bool IsSecured(const Board& board, std::string_view name);

}  // namespace virl
