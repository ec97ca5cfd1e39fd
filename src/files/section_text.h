// A section number as the maintenance operations hand it on: its decimal text.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace virl {

// The section number in `text`; 0 when it holds none.
inline int SectionNumber(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc{} && end == text.data() + text.size() ? n : 0;
}

inline std::string SectionText(int n) {
  return std::to_string(n);
}

}  // namespace virl
