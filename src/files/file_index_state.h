// The index of every file on the board as it is held while a caller is in the file system:
// the 18-byte records of FILES.BBS, in order of arrival, at most 1000 of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/counted_string.h"

namespace virl {

inline constexpr std::size_t kFileEntrySize = 18;
inline constexpr std::size_t kMaxFileEntries = 1000;

struct FileEntry {
  CountedString<14> name;
  std::uint8_t section = 0;
  std::int16_t accesses = 0;  // downloads and typings
};

struct FileIndex {
  // Entry k (numbered from 1) is entries[k - 1].
  std::vector<FileEntry> entries;
  bool loaded = false;
  // Records of a FILES.BBS longer than the table: kept byte for byte and written back after
  // the table, so a save never destroys what the board could not load.
  std::string records_past_limit;

  bool full() const { return entries.size() >= kMaxFileEntries; }
  FileEntry& entry(int k) { return entries[static_cast<std::size_t>(k - 1)]; }
};

}  // namespace virl
