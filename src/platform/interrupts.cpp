#include "platform/interrupts.h"

#include <bit>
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

namespace {

// Priority order of an AT: 0, 1, then the slave's 8..15 (cascaded on 2), then 3..7.
int Rank(int irq) {
  if (irq < 2) return irq;
  if (irq >= 8) return irq - 6;
  return irq + 7;
}

// The line of highest priority among `lines`, or -1.
int Highest(std::uint16_t lines) {
  if (lines & 0x0003) return std::countr_zero(static_cast<unsigned>(lines & 0x0003));
  if (lines & 0xFF00) return std::countr_zero(static_cast<unsigned>(lines & 0xFF00));
  if (lines & 0x00F8) return std::countr_zero(static_cast<unsigned>(lines & 0x00F8));
  return -1;
}

}  // namespace

void InterruptSystem::Dispatch() {
  if (dispatching_) return;  // the running loop below picks up new requests
  dispatching_ = true;
  while (enabled_) {
    const int chosen = Highest(static_cast<std::uint16_t>(requests_ & OpenLines() & ~in_service_));
    if (chosen < 0) break;
    // An interrupt in service holds off every request of its own priority and below.
    const int serving = Highest(in_service_);
    if (serving >= 0 && Rank(serving) < Rank(chosen)) break;
    in_service_ |= static_cast<std::uint16_t>(1u << chosen);
    const Handler& handler = vectors_[static_cast<std::size_t>(VectorOfIrq(chosen))];
    // INT clears the flag; IRET puts it back.
    enabled_ = false;
    dispatching_ = false;
    if (handler) {
      const Handler running = handler;  // the handler may re-hook its own vector
      running();
    } else {
      in_service_ &= static_cast<std::uint16_t>(~(1u << chosen));  // nobody to acknowledge
    }
    dispatching_ = true;
    enabled_ = true;
  }
  dispatching_ = false;
}

}  // namespace virl
