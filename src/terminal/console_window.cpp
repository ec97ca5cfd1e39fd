/*
 * Draws the sysop's console windows by writing character and attribute bytes straight into the
 * video buffer. WriteAt puts text at a cell. OpenBox first copies the cells it will cover into a
 * SavedRegion, then paints a frame. RestoreRegion writes those bytes back. The restore lands where
 * the save came from only when both calls get the same x1, y1 and y2.
 */
#include "terminal/console_window.h"

#include <algorithm>
#include <string>

#include "platform/video_memory.h"

namespace virl {
namespace {

constexpr std::size_t kMaxText = 80;
constexpr std::uint8_t kTopLeft = 0xC9;
constexpr std::uint8_t kTopRight = 0xBB;
constexpr std::uint8_t kBottomLeft = 0xC8;
constexpr std::uint8_t kBottomRight = 0xBC;
constexpr std::uint8_t kHorizontal = 0xCD;
constexpr std::uint8_t kVertical = 0xBA;

bool OnScreen(int column, int row) {
  return column >= 1 && column <= VideoMemory::kColumns && row >= 1 && row <= VideoMemory::kRows;
}

// The byte offset of a cell in the adapter's segment (0xB800, or 0xB000 in mode 7). The
// emulated adapter keeps one buffer whichever segment the mode selects.
int CellOffset(int column, int row) {
  // Two bytes per cell, character then attribute, row by row; cell (3, 2) lies at kColumns * 2 +
  // 4.
  return (row - 1) * VideoMemory::kColumns * 2 + (column - 1) * 2;
}

void PutCell(VideoMemory& video, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  // Every write goes through this check, so text or a box running past an edge is clipped instead
  // of spilling into the next row.
  if (!OnScreen(column, row)) return;
  const int offset = CellOffset(column, row);
  video.Poke(offset, ch);
  video.Poke(offset + 1, attr);
}

// The frame character of a cell of the box, or a blank inside it.
std::uint8_t FrameChar(int column, int row, int x1, int y1, int x2, int y2) {
  const bool top = row == y1;
  const bool bottom = row == y2;
  const bool left = column == x1;
  const bool right = column == x2;
  // Corners win over edges. In a box one row high, the top and bottom are the same row, so the top
  // corners are used.
  if (top || bottom) {
    if (left) return top ? kTopLeft : kBottomLeft;
    if (right) return top ? kTopRight : kBottomRight;
    return kHorizontal;
  }
  return (left || right) ? kVertical : ' ';
}

}  // namespace

void WriteAt(Board& board, int column, int row, std::uint8_t attribute, std::string_view text) {
  VideoMemory& video = board.machine.video();
  // Text is cut to 80 characters, and columns past the screen's right edge are skipped, not
  // wrapped.
  text = text.substr(0, std::min(text.size(), kMaxText));
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutCell(video, column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]),
            attribute);
  }
}

void OpenBox(Board& board, int x1, int y1, int x2, int y2, SavedRegion& region) {
  // A reversed rectangle saves and draws nothing, and `region` is left as it was.
  if (x2 < x1 || y2 < y1) return;
  VideoMemory& video = board.machine.video();
  // Only the first kMaxRows rows are saved. Any rows below still get framed but cannot be put
  // back.
  const int last_saved_row = std::min(y2, y1 + SavedRegion::kMaxRows - 1);
  for (int row = y1; row <= last_saved_row; ++row) {
    std::string bytes;
    for (int column = x1; column <= x2; ++column) {
      // A cell off the screen is kept as zeros; restoring it writes nothing anyway.
      const bool on = OnScreen(column, row);
      const int offset = CellOffset(column, row);
      bytes.push_back(static_cast<char>(on ? video.Peek(offset) : 0));
      bytes.push_back(static_cast<char>(on ? video.Peek(offset + 1) : 0));
    }
    region.rows[static_cast<std::size_t>(row - y1)] = bytes;  // cut to 40 columns
  }
  // Saving is finished before drawing starts, so the region holds the screen as it was, not the
  // frame.
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column)
      PutCell(video, column, row, FrameChar(column, row, x1, y1, x2, y2), attribute::kYellow);
  }
}

void RestoreRegion(Board& board, int x1, int y1, int y2, const SavedRegion& region) {
  VideoMemory& video = board.machine.video();
  const int last_saved_row = std::min(y2, y1 + SavedRegion::kMaxRows - 1);
  for (int row = y1; row <= last_saved_row; ++row) {
    const std::string_view bytes = region.rows[static_cast<std::size_t>(row - y1)];
    // Bytes are taken in character-attribute pairs, and a lone byte at the end is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      PutCell(video, x1 + static_cast<int>(i / 2), row, static_cast<std::uint8_t>(bytes[i]),
              static_cast<std::uint8_t>(bytes[i + 1]));
    }
  }
}

}  // namespace virl
