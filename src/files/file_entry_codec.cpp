/*
 * Converts between the fixed-size FILES.BBS record and FileEntry. Both directions use the same
 * three offsets, so a decoded record encodes back to the same field values.
 */
#include "files/file_entry_codec.h"

#include "board/record_codec.h"

namespace virl {
namespace {

constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kSectionOffset = 15;
constexpr std::size_t kAccessesOffset = 16;

}  // namespace

FileEntry DecodeFileEntry(std::span<const std::uint8_t, kFileEntrySize> bytes) {
  const RecordReader reader(bytes);
  FileEntry entry;
  entry.name = reader.Counted<14>(kNameOffset);
  entry.section = reader.U8(kSectionOffset);
  entry.accesses = reader.I16(kAccessesOffset);
  return entry;
}

FileEntryBytes EncodeFileEntry(const FileEntry& entry) {
  // The record starts zero-filled, so any byte that no field writes is zero.
  FileEntryBytes bytes{};
  RecordWriter writer(bytes);
  writer.Counted<14>(kNameOffset, entry.name);
  writer.U8(kSectionOffset, entry.section);
  writer.I16(kAccessesOffset, entry.accesses);
  return bytes;
}

}  // namespace virl
