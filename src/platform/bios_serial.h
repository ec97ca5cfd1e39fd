// The BIOS serial service, interrupt 14h function 00h: initialise a port from one parameter
// byte (bits 7-5 speed code 110..9600, bits 4-3 parity, bit 2 stop bits, bits 1-0 word
// length). Programs the divisor latch and LCR, leaves the UART's interrupts off, and returns
// the line status in the high byte and the modem status in the low byte.
#pragma once

#include <cstdint>

#include "platform/io_ports.h"

namespace virl {

// `port_index` 0 is COM1, 1 is COM2 (the BIOS data area's port table).
std::uint16_t BiosSerialInitialize(IoPorts& io, int port_index, std::uint8_t parameters);

}  // namespace virl
