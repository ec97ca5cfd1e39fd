// Reading and marking the local screen's cells in tests, rows and columns counted from 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video_memory.h"

namespace virl::testing {

// `count` characters of a row from a column.
inline std::string Chars(const VideoMemory& video, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c)
    text.push_back(static_cast<char>(video.CharAt(row - 1, c - 1)));
  return text;
}

inline std::string Attributes(const VideoMemory& video, int row, int column, int count) {
  std::string attributes;
  for (int c = column; c < column + count; ++c)
    attributes.push_back(static_cast<char>(video.AttributeAt(row - 1, c - 1)));
  return attributes;
}

// Every cell a different mix of character and attribute, so that a misplaced byte shows.
inline void FillWithPattern(VideoMemory& video) {
  for (int row = 0; row < VideoMemory::kRows; ++row) {
    for (int column = 0; column < VideoMemory::kColumns; ++column) {
      video.SetCell(row, column, static_cast<std::uint8_t>('!' + (row * 7 + column) % 90),
                    static_cast<std::uint8_t>((row * 31 + column * 3) % 256));
    }
  }
}

// Every byte of the screen.
inline std::vector<std::uint8_t> Snapshot(const VideoMemory& video) {
  std::vector<std::uint8_t> bytes;
  for (int offset = 0; offset < VideoMemory::kBytes; ++offset)
    bytes.push_back(video.Peek(offset));
  return bytes;
}

inline std::string Repeat(std::uint8_t ch, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(ch));
}

}  // namespace virl::testing
