/*
 * Passes VIRL.CNF line by line through ConfigReader and shows its notices on the local screen. It
 * then copies the settings, plus the serial line's address and format, into the board.
 */
#include "board/load_config.h"

#include "board/config_reader.h"

namespace virl {

void LoadConfig(Board& board) {
  Machine& machine = board.machine;
  const auto lines = machine.dos().ReadTextFile(kConfigFileName);
  if (!lines.ok()) {
    machine.console().Write(kMissingConfigMessage);
    machine.Halt(Machine::kExitCannotStart);
  }

  ConfigReader reader;
  for (const std::string& line : lines.value())
    reader.ReadLine(line);
  // Notices appear in the order the reader raised them, before any setting is copied into the
  // board.
  for (const std::string& notice : reader.notices())
    machine.console().WriteLine(notice);

  board.config = reader.config();
  const PortSettings format = reader.line_format();
  board.line.port_base = format.port_base;
  board.line.parity = format.parity;
  board.line.data_bits = format.data_bits;
  board.line.stop_bits = format.stop_bits;
}

}  // namespace virl
