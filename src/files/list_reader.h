// A section list read line by line through a 4096-byte buffer, each line cut to 79
// characters; the first Ctrl-Z ends the text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board.h"
#include "platform/dos_file.h"

namespace virl {

class ListReader {
 public:
  // None when the file does not open for reading.
  static std::optional<ListReader> Open(Board& board, std::string_view name);

  // The next line without its line end; none at the end of the text.
  std::optional<std::string> Next();

 private:
  explicit ListReader(DosFile file) : file_(std::move(file)) {}
  bool Refill();

  DosFile file_;
  std::uint64_t offset_ = 0;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
};

}  // namespace virl
