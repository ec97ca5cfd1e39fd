#include "platform/interrupts.h"

#include <utility>

namespace virl {

InterruptSystem::InterruptSystem() = default;

void InterruptSystem::EnableInterrupts() {
  enabled_ = true;
  Dispatch();
}

void InterruptSystem::SetVector(int vector, Handler handler) {
  vectors_.at(static_cast<std::size_t>(vector)) = std::move(handler);
}

void InterruptSystem::SetRequest(int irq, bool raised) {
  const auto bit = static_cast<std::uint16_t>(1u << irq);
  if (raised) {
    requests_ |= bit;
    Dispatch();
  } else {
    requests_ &= static_cast<std::uint16_t>(~bit);
  }
}

bool InterruptSystem::Masked(int irq) const {
  if (irq < 8) return (master_mask_ >> irq) & 1;
  // A slave line also needs the cascade line (IRQ 2) open on the master.
  return ((slave_mask_ >> (irq - 8)) & 1) || ((master_mask_ >> 2) & 1);
}

std::uint8_t InterruptSystem::ReadPort(std::uint16_t port) const {
  if (port == kMasterMask) return master_mask_;
  if (port == kSlaveMask) return slave_mask_;
  return 0;
}

void InterruptSystem::WritePort(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kMasterMask:
      master_mask_ = value;
      break;
    case kSlaveMask:
      slave_mask_ = value;
      break;
    case kMasterCommand:
    case kSlaveCommand:
      if (value == kEndOfInterrupt) {
        // A non-specific EOI ends the highest-priority interrupt in service on that chip.
        const int first = port == kMasterCommand ? 0 : 8;
        for (int irq = first; irq < first + 8; ++irq) {
          if (irq == 2 && port == kMasterCommand && (in_service_ & 0xFF00) != 0) {
            // The cascade stays in service until the slave's interrupts have ended.
            continue;
          }
          const auto bit = static_cast<std::uint16_t>(1u << irq);
          if (in_service_ & bit) {
            in_service_ &= static_cast<std::uint16_t>(~bit);
            break;
          }
        }
      }
      break;
    default:
      return;
  }
  Dispatch();
}

void InterruptSystem::Dispatch() {
  if (dispatching_) return;  // the running loop below picks up new requests
  dispatching_ = true;
  for (;;) {
    if (!enabled_) break;
    // Priority order of an AT: 0, 1, (2 =) 8..15, 3..7.
    static constexpr std::array<int, 15> kPriority = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15,
                                                      3, 4, 5, 6, 7};
    int chosen = -1;
    for (const int irq : kPriority) {
      const auto bit = static_cast<std::uint16_t>(1u << irq);
      if (in_service_ & bit) break;  // this level and everything below it wait for its EOI
      if ((requests_ & bit) && !Masked(irq)) {
        chosen = irq;
        break;
      }
    }
    if (chosen < 0) break;
    in_service_ |= static_cast<std::uint16_t>(1u << chosen);
    const Handler handler = vectors_[static_cast<std::size_t>(VectorOfIrq(chosen))];
    // INT clears the flag; IRET puts it back.
    const bool was_enabled = enabled_;
    enabled_ = false;
    dispatching_ = false;
    if (handler) {
      handler();
    } else {
      in_service_ &= static_cast<std::uint16_t>(~(1u << chosen));  // nobody to acknowledge
    }
    dispatching_ = true;
    enabled_ = was_enabled;
  }
  dispatching_ = false;
}

}  // namespace virl
