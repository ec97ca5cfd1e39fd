// The CPU's interrupt flag, the interrupt vector table and the two 8259 interrupt
// controllers of a PC AT. Devices raise request lines; an unmasked request whose priority is
// above every interrupt in service runs its vector's handler at once, on the board's own
// thread, as soon as the CPU's flag allows. With the flag clear the request waits until the
// flag is set again. A handler stays "in service" until it writes end-of-interrupt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace virl {

class InterruptSystem {
 public:
  using Handler = std::function<void()>;

  // Controller ports: command (EOI) at 0x20/0xA0, mask at 0x21/0xA1.
  static constexpr std::uint16_t kMasterCommand = 0x20;
  static constexpr std::uint16_t kMasterMask = 0x21;
  static constexpr std::uint16_t kSlaveCommand = 0xA0;
  static constexpr std::uint16_t kSlaveMask = 0xA1;
  static constexpr std::uint8_t kEndOfInterrupt = 0x20;

  InterruptSystem();

  // CLI and STI. Setting the flag runs whatever became due while it was clear.
  void DisableInterrupts() { enabled_ = false; }
  void EnableInterrupts();
  bool interrupts_enabled() const { return enabled_; }

  // The vector table. An empty handler is an unhooked vector: the request is dropped.
  const Handler& GetVector(int vector) const {
    return vectors_.at(static_cast<std::size_t>(vector));
  }
  void SetVector(int vector, Handler handler);
  // The vector an IRQ line is delivered on: 0x08 + n for 0..7, 0x70 + n - 8 for 8..15.
  static int VectorOfIrq(int irq) { return irq < 8 ? 0x08 + irq : 0x70 + irq - 8; }

  // A device's request line, level-sensitive.
  void SetRequest(int irq, bool raised) {
    const auto bit = static_cast<std::uint16_t>(1u << irq);
    if (!raised) {
      requests_ &= static_cast<std::uint16_t>(~bit);
      return;
    }
    requests_ |= bit;
    if (enabled_ && !dispatching_ && (requests_ & OpenLines() & ~in_service_) != 0) Dispatch();
  }

  std::uint8_t ReadPort(std::uint16_t port) const;
  void WritePort(std::uint16_t port, std::uint8_t value);

  // Bit n set: IRQ n is being served (no end-of-interrupt yet).
  std::uint16_t in_service() const { return in_service_; }

 private:
  // Runs every due request, highest priority first, while the flag allows.
  void Dispatch();
  // Lines not masked on their controller.
  std::uint16_t OpenLines() const {
    return static_cast<std::uint16_t>(~(master_mask_ | (slave_mask_ << 8)) & 0xFFFF);
  }

  bool enabled_ = true;
  bool dispatching_ = false;
  std::uint16_t requests_ = 0;
  std::uint16_t in_service_ = 0;
  std::uint8_t master_mask_ = 0xB8;  // as a PC BIOS leaves it: IRQ 3, 4, 5, 7 masked
  std::uint8_t slave_mask_ = 0xFF;
  std::array<Handler, 256> vectors_{};
};

}  // namespace virl
