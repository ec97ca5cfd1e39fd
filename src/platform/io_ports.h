// The PC's I/O port space as the board uses it: the two serial ports' UARTs and the
// interrupt controllers. IN and OUT of any other port read 0xFF and do nothing.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/uart.h"

namespace virl {

inline constexpr std::uint16_t kCom1Base = 0x3F8;
inline constexpr std::uint16_t kCom2Base = 0x2F8;

class IoPorts {
 public:
  IoPorts(InterruptSystem& interrupts, Uart& com1, Uart& com2)
      : interrupts_(interrupts), com1_(com1), com2_(com2) {}

  std::uint8_t In(std::uint16_t port) {
    if ((port & ~7u) == kCom1Base) return com1_.Read(port & 7);
    if ((port & ~7u) == kCom2Base) return com2_.Read(port & 7);
    return OtherIn(port);
  }
  void Out(std::uint16_t port, std::uint8_t value) {
    if ((port & ~7u) == kCom1Base) {
      com1_.Write(port & 7, value);
    } else if ((port & ~7u) == kCom2Base) {
      com2_.Write(port & 7, value);
    } else {
      OtherOut(port, value);
    }
  }

 private:
  std::uint8_t OtherIn(std::uint16_t port);
  void OtherOut(std::uint16_t port, std::uint8_t value);

  InterruptSystem& interrupts_;
  Uart& com1_;
  Uart& com2_;
};

}  // namespace virl
