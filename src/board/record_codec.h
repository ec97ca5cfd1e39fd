// Little-endian field codecs for the board's fixed binary records: a record is read and
// written field by field at its offset, never by laying a struct over the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "board/counted_string.h"

namespace virl {

// Reads fields of a record held in `bytes`; offsets are from the record's first byte.
class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8(std::size_t offset) const { return bytes_[offset]; }
  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(U16(offset)) |
           (static_cast<std::uint32_t>(U16(offset + 2)) << 16);
  }
  // A length byte and `Capacity` bytes; a length past the capacity (a damaged record) is cut
  // to the capacity.
  template <std::size_t Capacity>
  CountedString<Capacity> Counted(std::size_t offset) const {
    std::size_t length = bytes_[offset];
    if (length > Capacity) length = Capacity;
    const auto* first = reinterpret_cast<const char*>(bytes_.data() + offset + 1);
    return CountedString<Capacity>(std::string_view(first, length));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Writes fields into a record held in `bytes`; bytes no field covers are left as they are.
class RecordWriter {
 public:
  explicit RecordWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  void U8(std::size_t offset, std::uint8_t value) { bytes_[offset] = value; }
  void U16(std::size_t offset, std::uint16_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  void I16(std::size_t offset, std::int16_t value) {
    U16(offset, static_cast<std::uint16_t>(value));
  }
  void U32(std::size_t offset, std::uint32_t value) {
    U16(offset, static_cast<std::uint16_t>(value & 0xFFFF));
    U16(offset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  // The length byte, the text, and zeros up to `Capacity` (the bytes past the length mean
  // nothing, but zeros keep a written file reproducible).
  template <std::size_t Capacity>
  void Counted(std::size_t offset, std::string_view text) {
    if (text.size() > Capacity) text = text.substr(0, Capacity);
    bytes_[offset] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < Capacity; ++i) {
      bytes_[offset + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
    }
  }

 private:
  std::span<std::uint8_t> bytes_;
};

}  // namespace virl
