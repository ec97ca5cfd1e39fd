// Windows on the sysop's local screen, written straight into video memory: text at a cell,
// a double-framed box that remembers what it covers, and putting that back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// What a box covered: per row, the character and attribute byte of each column in turn. A
// row holds 80 bytes, so at most 40 columns of a wider box are kept.
struct SavedRegion {
  static constexpr int kMaxRows = 25;
  std::array<CountedString<80>, kMaxRows> rows;
};

// Screen attributes the console windows use.
namespace attribute {
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kLightBlue = 9;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;
}  // namespace attribute

// Writes the first 80 characters of `text` in `attribute` from cell (`column`, `row`), both
// counted from 1, to the right. Cells off the screen are skipped.
void WriteAt(Board& board, int column, int row, std::uint8_t attribute, std::string_view text);

// Saves the rows `y1`..`y2` between columns `x1` and `x2` into `region`, then frames that
// rectangle with a double line in yellow and blanks its inside.
void OpenBox(Board& board, int x1, int y1, int x2, int y2, SavedRegion& region);

// Puts the rows `y1`..`y2` saved by OpenBox back from column `x1`.
void RestoreRegion(Board& board, int x1, int y1, int y2, const SavedRegion& region);

}  // namespace virl
