/*
 * Keeps the text screen as a flat array of character and attribute byte pairs, and marks each row
 * that a write, clear or scroll changes, together with a counter that moves on each change. Poke
 * marks the row its offset falls in, while Clear and ScrollUp mark every row. TakeDirtyRows hands
 * the set over and empties it, so each change is reported once.
 */
#include "platform/video_memory.h"

#include <algorithm>

namespace virl {

VideoMemory::VideoMemory() {
  Clear();
}

std::uint8_t VideoMemory::Peek(int offset) const {
  if (offset < 0 || offset >= kBytes) return 0;
  return bytes_[static_cast<std::size_t>(offset)];
}

void VideoMemory::Poke(int offset, std::uint8_t value) {
  if (offset < 0 || offset >= kBytes) return;
  auto& slot = bytes_[static_cast<std::size_t>(offset)];
  // Writing the value already there changes nothing: the row stays clean and the counter does not
  // move.
  if (slot == value) return;
  slot = value;
  // A row is 160 bytes, so offset 161, the attribute of row 1 column 0, marks row 1.
  dirty_.set(static_cast<std::size_t>(offset / (kColumns * 2)));
  ++generation_;
}

void VideoMemory::Clear(std::uint8_t attribute) {
  for (int i = 0; i < kBytes; i += 2) {
    bytes_[static_cast<std::size_t>(i)] = ' ';
    bytes_[static_cast<std::size_t>(i) + 1] = attribute;
  }
  dirty_.set();
  ++generation_;
}

void VideoMemory::ScrollUp(std::uint8_t attribute) {
  constexpr int kRowBytes = kColumns * 2;
  // Moves all bytes one row toward the start; the last row keeps its old contents until it is
  // blanked below.
  std::copy(bytes_.begin() + kRowBytes, bytes_.end(), bytes_.begin());
  for (int i = kBytes - kRowBytes; i < kBytes; i += 2) {
    bytes_[static_cast<std::size_t>(i)] = ' ';
    bytes_[static_cast<std::size_t>(i) + 1] = attribute;
  }
  dirty_.set();
  ++generation_;
}

std::array<std::uint8_t, VideoMemory::kColumns> VideoMemory::RowText(int row) const {
  std::array<std::uint8_t, kColumns> text{};
  for (int c = 0; c < kColumns; ++c)
    text[static_cast<std::size_t>(c)] = CharAt(row, c);
  return text;
}

std::bitset<VideoMemory::kRows> VideoMemory::TakeDirtyRows() {
  const auto rows = dirty_;
  dirty_.reset();
  return rows;
}

}  // namespace virl
