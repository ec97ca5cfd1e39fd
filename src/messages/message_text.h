// The text of a message being written: the editor's table of lines.
#pragma once

#include <vector>

#include "board/counted_string.h"

namespace virl {

// Lines 1 .. 200 of a text (slot 0 unused); an upload is read to line 200 before a text of
// more than 40 lines is refused.
inline constexpr int kMaxInputLines = 200;
inline constexpr int kMaxStoredLines = 40;

using MessageLine = CountedString<80>;

struct MessageText {
  std::vector<MessageLine> lines = std::vector<MessageLine>(kMaxInputLines + 1);
  int line_count = 0;

  MessageLine& line(int n) { return lines[static_cast<std::size_t>(n)]; }
  const MessageLine& line(int n) const { return lines[static_cast<std::size_t>(n)]; }
};

}  // namespace virl
