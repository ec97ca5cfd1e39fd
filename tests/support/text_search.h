// Looking for text in what a test captured: a caller's bytes, a log, a screen.
#pragma once

#include <cstddef>
#include <string_view>

namespace virl::testing {

// How often `what` occurs in `text`, overlapping occurrences included.
inline std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

inline bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

}  // namespace virl::testing
