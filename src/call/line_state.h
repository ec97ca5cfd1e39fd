// The line and the call, as opposed to the caller: local or remote, the connect speed, the
// sysop's console toggles and the serial line's format. Lives for the whole run; the console
// toggles keep their values from call to call.
#pragma once

#include <cstdint>

namespace virl {

struct LineState {
  bool local_mode = false;
  bool maintenance_logon = false;
  std::uint16_t connect_speed = 0;
  bool logon_pending = false;

  // The serial line's address and format, from the settings file.
  std::uint16_t port_base = 0;
  char parity = 'N';
  std::uint8_t data_bits = 8;
  std::uint8_t stop_bits = 1;

  // Console toggles: defaults hold only until the sysop changes them.
  bool cts_flow = true;
  bool dsr_flow = true;
  bool xon_xoff = true;
  bool howdy = true;
  bool chat_available = false;
  bool sysop_window = true;

  bool printer_echo = false;
  bool break_in = false;
  bool paged = false;
  bool chat_line_start = false;
};

}  // namespace virl
