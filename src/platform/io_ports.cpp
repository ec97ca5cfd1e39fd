#include "platform/io_ports.h"

namespace virl {
namespace {

bool IsPic(std::uint16_t port) {
  return port == InterruptSystem::kMasterCommand || port == InterruptSystem::kMasterMask ||
         port == InterruptSystem::kSlaveCommand || port == InterruptSystem::kSlaveMask;
}

}  // namespace

std::uint8_t IoPorts::In(std::uint16_t port) {
  if ((port & ~7u) == kCom1Base) return com1_.Read(port & 7);
  if ((port & ~7u) == kCom2Base) return com2_.Read(port & 7);
  if (IsPic(port)) return interrupts_.ReadPort(port);
  return 0xFF;
}

void IoPorts::Out(std::uint16_t port, std::uint8_t value) {
  if ((port & ~7u) == kCom1Base) {
    com1_.Write(port & 7, value);
  } else if ((port & ~7u) == kCom2Base) {
    com2_.Write(port & 7, value);
  } else if (IsPic(port)) {
    interrupts_.WritePort(port, value);
  }
}

}  // namespace virl
