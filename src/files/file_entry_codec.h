// The 18-byte record of FILES.BBS: the name as a counted string of 14 at offset 0, the
// section at 15, the access count as a little-endian signed 16-bit value at 16.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "files/file_index_state.h"

namespace virl {

using FileEntryBytes = std::array<std::uint8_t, kFileEntrySize>;

FileEntry DecodeFileEntry(std::span<const std::uint8_t, kFileEntrySize> bytes);
FileEntryBytes EncodeFileEntry(const FileEntry& entry);

}  // namespace virl
