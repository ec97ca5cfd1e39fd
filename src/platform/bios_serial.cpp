/*
 * Programs the COM1 or COM2 UART as the BIOS serial initialize call does. It returns the line
 * status in the high byte and the modem status in the low byte.
 */
#include "platform/bios_serial.h"

#include <array>

namespace virl {

std::uint16_t BiosSerialInitialize(IoPorts& io, int port_index, std::uint8_t parameters) {
  const std::uint16_t base = port_index == 0 ? kCom1Base : kCom2Base;
  // Divisors for 110, 150, 300, 600, 1200, 2400, 4800 and 9600 bits per second.
  static constexpr std::array<std::uint16_t, 8> kDivisors = {1047, 768, 384, 192, 96, 48, 24, 12};
  // The top three bits pick the speed. With 0xE3, index 7 gives divisor 12, which is 9600 bps. The
  // low five bits then go to line control, and that write also clears DLAB.
  const std::uint16_t divisor = kDivisors[parameters >> 5];
  io.Out(base + uart::kLineControl, uart::kLcrDlab);
  // While DLAB is set, the data and interrupt-enable offsets take the divisor's low and high
  // bytes.
  io.Out(base + uart::kData, static_cast<std::uint8_t>(divisor & 0xFF));
  io.Out(base + uart::kInterruptEnable, static_cast<std::uint8_t>(divisor >> 8));
  io.Out(base + uart::kLineControl, static_cast<std::uint8_t>(parameters & 0x1F));
  io.Out(base + uart::kInterruptEnable, 0);
  const std::uint8_t line = io.In(base + uart::kLineStatus);
  const std::uint8_t modem = io.In(base + uart::kModemStatus);
  return static_cast<std::uint16_t>((line << 8) | modem);
}

}  // namespace virl
