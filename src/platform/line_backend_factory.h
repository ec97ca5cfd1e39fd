// Chooses what stands behind each serial port from VIRL_COM1 / VIRL_COM2:
//   telnet:HOST:PORT  a virtual Hayes modem answering telnet connections (the default:
//                     COM1 on 127.0.0.1:2323, COM2 on 127.0.0.1:2324)
//   /dev/...          a real modem or null-modem cable on a serial device
//   none              no UART at that port
// The virtual modem's connect speed comes from VIRL_MODEM_SPEED (300, 1200 or 2400), the
// caller's charset from VIRL_CHARSET (auto, cp437 or utf8), the guard against callers who
// ring again and again from VIRL_HAMMER (see hammer_guard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/line_backend.h"

namespace virl {

struct LineChoice {
  enum class Kind { kTelnet, kDevice, kNone } kind = Kind::kNone;
  std::string host;        // telnet
  std::uint16_t port = 0;  // telnet
  std::string device;      // device
};

// The choice for COM`com` (1 or 2); nothing when the setting cannot be read.
std::optional<LineChoice> ChooseLine(int com, const EnvironmentLookup& environment);
// VIRL_MODEM_SPEED, or 2400 when unset or not one of 300, 1200, 2400.
std::uint16_t VirtualModemSpeed(const EnvironmentLookup& environment);

// Builds the backend for COM`com`. None for an absent port; then `error` says why when
// something was asked for and could not be had.
std::unique_ptr<LineBackend> MakeConfiguredLine(int com, const EnvironmentLookup& environment,
                                                Clock& clock, std::string& error);

}  // namespace virl
