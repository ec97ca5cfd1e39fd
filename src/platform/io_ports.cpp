/*
 * Routes IN and OUT of ports outside both UART ranges: the four interrupt-controller ports go to
 * the InterruptSystem, and every other port reads 0xFF and ignores writes.
 */
#include "platform/io_ports.h"

namespace virl {
namespace {

bool IsPic(std::uint16_t port) {
  return port == InterruptSystem::kMasterCommand || port == InterruptSystem::kMasterMask ||
         port == InterruptSystem::kSlaveCommand || port == InterruptSystem::kSlaveMask;
}

}  // namespace

std::uint8_t IoPorts::OtherIn(std::uint16_t port) {
  if (IsPic(port)) return interrupts_.ReadPort(port);
  return 0xFF;
}

void IoPorts::OtherOut(std::uint16_t port, std::uint8_t value) {
  if (IsPic(port)) interrupts_.WritePort(port, value);
}

}  // namespace virl
