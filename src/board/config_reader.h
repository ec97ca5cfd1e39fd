// Reading VIRL.CNF: lines of a seven-character key, one separator column and the value.
// The parsing is kept apart from the file and the screen so that every rule can be tested.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_config.h"

namespace virl {

inline constexpr std::size_t kConfigLineLimit = 255;
inline constexpr std::string_view kMissingConfigMessage =
    "YOU MUST RUN THE CONFIG.EXE PROGRAM FIRST!";
inline constexpr std::string_view kAutoValidateMessage = "ERROR IN AUTO_VALIDATE VALUE";

// The serial line's address and format that the configuration decides.
struct PortSettings {
  std::uint16_t port_base = 0;
  char parity = 'N';
  std::uint8_t data_bits = 8;
  std::uint8_t stop_bits = 1;
};

std::uint16_t PortBaseFor(std::int16_t com_port);

// Numbers as the settings file writes them: decimal after leading blanks, an optional sign.
// Anything else in the value, a trailing blank included, or a value outside the field's range
// makes it 0. Eight-bit fields keep the low byte of a 16-bit number.
std::int16_t ConfigInt16(std::string_view value);
std::uint16_t ConfigUint16(std::string_view value);
std::uint8_t ConfigByte(std::string_view value);

class ConfigReader {
 public:
  // One line of the file, without its line end.
  void ReadLine(std::string_view line);

  const BoardConfig& config() const { return config_; }
  // The address and format after the last line: parity, data and stop bits are fixed.
  PortSettings line_format() const;
  // Lines for the local screen, in the order they arose.
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  void StoreSection(SectionTable& table, std::size_t& count, std::string_view value);
  friend struct ConfigKeys;

  BoardConfig config_;
  std::size_t message_name_count_ = 0;
  std::size_t file_name_count_ = 0;
  std::size_t file_path_count_ = 0;
  std::vector<std::string> notices_;
};

}  // namespace virl
