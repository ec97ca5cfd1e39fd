/*
 * Turns the VIRL_* environment settings into a concrete backend for one COM port. ChooseLine
 * parses the setting into a LineChoice, and MakeConfiguredLine builds and opens a telnet modem or
 * a serial device from it. The telnet modem also gets its speed, charset and hammer guard settings
 * from the environment.
 */
#include "platform/line_backend_factory.h"

#include <charconv>

#include "platform/serial_device_line.h"
#include "platform/telnet_modem_line.h"

namespace virl {

std::optional<LineChoice> ChooseLine(int com, const EnvironmentLookup& environment) {
  const std::string name = com == 1 ? "VIRL_COM1" : "VIRL_COM2";
  std::string value = environment(name).value_or("");
  // An unset variable and an empty one both fall back to the default telnet port for that COM.
  if (value.empty()) value = com == 1 ? "telnet:127.0.0.1:2323" : "telnet:127.0.0.1:2324";

  LineChoice choice;
  // A default-constructed LineChoice already has kind kNone.
  if (value == "none") return choice;
  if (value.starts_with("telnet:")) {
    const std::string rest = value.substr(7);
    // The port is taken after the last colon, so the host part may itself contain colons. A colon
    // at position 0 means an empty host and is rejected.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    unsigned port = 0;
    const char* first = rest.data() + colon + 1;
    const char* last = rest.data() + rest.size();
    const auto [end, error] = std::from_chars(first, last, port);
    // The whole remainder must be digits: "telnet:localhost:23x" fails because `end` stops before
    // the 'x'.
    if (error != std::errc{} || end != last || port > 65535) return std::nullopt;
    choice.kind = LineChoice::Kind::kTelnet;
    choice.host = rest.substr(0, colon);
    choice.port = static_cast<std::uint16_t>(port);
    return choice;
  }
  // Any absolute path counts as a device; whether it exists is checked only when it is opened.
  if (value.starts_with("/")) {
    choice.kind = LineChoice::Kind::kDevice;
    choice.device = value;
    return choice;
  }
  return std::nullopt;
}

std::uint16_t VirtualModemSpeed(const EnvironmentLookup& environment) {
  const std::string value = environment("VIRL_MODEM_SPEED").value_or("");
  if (value == "300") return 300;
  if (value == "1200") return 1200;
  return 2400;
}

std::unique_ptr<LineBackend> MakeConfiguredLine(int com, const EnvironmentLookup& environment,
                                                Clock& clock, std::string& error) {
  const std::string name = com == 1 ? "VIRL_COM1" : "VIRL_COM2";
  const auto choice = ChooseLine(com, environment);
  // A setting that ChooseLine could not parse gets its own message here, naming the variable.
  if (!choice) {
    error = name + ": expected telnet:HOST:PORT, a device path or none";
    return nullptr;
  }
  switch (choice->kind) {
    case LineChoice::Kind::kNone:
      return nullptr;
    case LineChoice::Kind::kTelnet: {
      auto modem = std::make_unique<TelnetModemLine>(clock, VirtualModemSpeed(environment));
      modem->modem().set_charset_choice(
          ParseCharsetChoice(environment("VIRL_CHARSET").value_or("auto")));
      modem->set_hammer_settings(ReadHammerSetting(environment));
      if (!modem->Listen(choice->host, choice->port, error)) return nullptr;
      return modem;
    }
    case LineChoice::Kind::kDevice: {
      auto device = std::make_unique<SerialDeviceLine>(clock);
      if (!device->Open(choice->device, error)) return nullptr;
      return device;
    }
  }
  // This is reached only for a kind value outside the three enumerators.
  return nullptr;
}

}  // namespace virl
