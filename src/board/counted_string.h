// A text with a fixed capacity, as the board's records and settings store them: a length
// byte and up to `Capacity` bytes. A longer value is cut to the capacity silently.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace virl {

template <std::size_t Capacity>
class CountedString {
 public:
  static constexpr std::size_t kCapacity = Capacity;
  static_assert(Capacity <= 255, "the length is one byte");

  CountedString() = default;
  CountedString(std::string_view text) : text_(text.substr(0, Capacity)) {}   // NOLINT: cuts
  CountedString(const char* text) : CountedString(std::string_view{text}) {}  // NOLINT

  CountedString& operator=(std::string_view text) {
    text_.assign(text.substr(0, Capacity));
    return *this;
  }

  CountedString& operator=(const char* text) { return *this = std::string_view{text}; }
  std::string_view view() const { return text_; }
  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT: reads like a string
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  friend bool operator==(const CountedString& a, std::string_view b) { return a.text_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const CountedString& s) {
    return out << s.text_;
  }

 private:
  std::string text_;
};

}  // namespace virl
