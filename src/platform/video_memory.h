// The PC's text-mode screen: 80 x 25 cells of character and attribute, as the video adapter
// holds them at segment 0xB800 (0xB000 on a monochrome adapter, BIOS video mode 7). The board
// writes cells directly or through the ANSI console; the front end draws what changed.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace virl {

class VideoMemory {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kBytes = kColumns * kRows * 2;
  static constexpr std::uint8_t kNormalAttribute = 0x07;  // light grey on black

  VideoMemory();

  // The BIOS video mode byte (0040:0049): 3 for colour text, 7 for monochrome.
  std::uint8_t video_mode() const { return video_mode_; }
  void set_video_mode(std::uint8_t mode) { video_mode_ = mode; }
  std::uint16_t Segment() const { return video_mode_ == 7 ? 0xB000 : 0xB800; }

  // Byte access at an offset into the segment: row r, column c (from 0) is at r*160 + c*2,
  // character first, then attribute. Offsets outside the screen read 0 and ignore writes.
  std::uint8_t Peek(int offset) const;
  void Poke(int offset, std::uint8_t value);

  // Cell access by row and column from 0; out-of-range cells read blank and ignore writes.
  std::uint8_t CharAt(int row, int column) const { return Peek(Offset(row, column)); }
  std::uint8_t AttributeAt(int row, int column) const { return Peek(Offset(row, column) + 1); }
  // (Inline: the ANSI console writes every character of the caller's output through it.)
  void SetCell(int row, int column, std::uint8_t ch, std::uint8_t attribute) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
    const auto at = static_cast<std::size_t>(Offset(row, column));
    if (bytes_[at] == ch && bytes_[at + 1] == attribute) return;
    bytes_[at] = ch;
    bytes_[at + 1] = attribute;
    dirty_.set(static_cast<std::size_t>(row));
    ++generation_;
  }

  // Every cell blank in `attribute`.
  void Clear(std::uint8_t attribute = kNormalAttribute);
  // Moves every row up by one and blanks the last row in `attribute`.
  void ScrollUp(std::uint8_t attribute = kNormalAttribute);

  // The hardware cursor, row and column from 0.
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  void SetCursor(int row, int column) {
    row = row < 0 ? 0 : row >= kRows ? kRows - 1 : row;
    column = column < 0 ? 0 : column >= kColumns ? kColumns - 1 : column;
    if (row == cursor_row_ && column == cursor_column_) return;
    cursor_row_ = row;
    cursor_column_ = column;
    ++generation_;
  }

  // The text of one row (characters only), trailing blanks kept.
  std::array<std::uint8_t, kColumns> RowText(int row) const;

  // Change tracking for the front end: which rows changed since the last TakeDirtyRows, and
  // a counter that moves on every change (cursor moves included).
  std::bitset<kRows> TakeDirtyRows();
  std::uint64_t generation() const { return generation_; }

  static constexpr int Offset(int row, int column) { return row * kColumns * 2 + column * 2; }

 private:
  std::array<std::uint8_t, kBytes> bytes_{};
  std::bitset<kRows> dirty_;
  std::uint64_t generation_ = 0;
  std::uint8_t video_mode_ = 3;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};

}  // namespace virl
