// The interrupt-driven serial driver: a receive ring filled and a transmit ring emptied by
// the UART's interrupt handler, XON/XOFF both ways, CTS/DSR hold-off on transmit and a
// receive throttle (XOFF and a modem-control output) when the receive ring fills. Every wait
// in here goes through the machine's one wait, so a full ring or a silent line costs no CPU.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace virl {

// Allocates both rings (a size <= 0 asks for the default), sets the throttle thresholds
// (<= 0: the defaults), clears every flag and calibrates the delay loop.
void InitSerialRings(Board& board, std::int16_t rx_size, std::int16_t tx_size, std::int16_t high,
                     std::int16_t repeat, std::int16_t low);
// Hooks the port's interrupt and programs it; a port outside 1..2 opens the nearest one, and
// the line's `port_base` becomes that port's. False when no UART answers at that port.
bool OpenPort(Board& board, int port, std::uint16_t speed, char parity, int data_bits,
              int stop_bits);
// Programs speed and format and re-enables the UART's interrupts.
void SetLineParameters(Board& board, int port, std::uint16_t speed, char parity, int data_bits,
                       int stop_bits);
// Gives the UART, the mask and the vector back what they held at open; releases the rings.
void ClosePort(Board& board);

void SendRemoteChar(Board& board, std::uint8_t ch);
// The next received byte, or false when the ring is empty.
bool ReadRemoteChar(Board& board, std::uint8_t& ch);
// The next received byte (0..255), or 256 when none came within about `seconds` seconds.
int ReadRemoteCharTimeout(Board& board, std::uint16_t seconds);
bool RemoteCharWaiting(const Board& board);
bool CarrierDetect(Board& board);
bool RingIndicator(Board& board);
// Discards received bytes until the line has been quiet for about one character time.
void DrainInput(Board& board);
void DiscardOutput(Board& board);

// The UART's interrupt handler; hooked on the port's vector by OpenPort.
void SerialInterrupt(Board& board);

}  // namespace virl
