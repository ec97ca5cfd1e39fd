#include "platform/uart.h"

#include <algorithm>
#include <utility>

namespace virl {

using namespace uart;

Uart::Uart(InterruptSystem& interrupts, const Clock& clock, int irq, BackendSource source)
    : interrupts_(interrupts), clock_(clock), irq_(irq), source_(std::move(source)) {
  character_time_ = CharacterTime();
}

void Uart::Attach() {
  attached_ = true;
  backend_ = source_ ? source_() : nullptr;
  if (backend_ != nullptr) {
    backend_->set_listener([this] { BackendChanged(); });
    msr_ = 0;
    RefreshModemStatus();
    msr_ &= 0xF0;  // no deltas for the state found at power-on
    SendControlLines();
  }
}

std::optional<Instant> Uart::NextDeadline() const {
  if (thr_full_ && backend_ != nullptr && backend_->CanSend()) return Instant::min();
  if (ReceivePending()) return next_receive_;
  return std::nullopt;
}

void Uart::Service(std::span<const pollfd> ready, Instant now) {
  (void)ready;
  DrainTransmitter();
  if (ReceivePending() && now >= next_receive_) Update();
}

Duration Uart::CharacterTime() const {
  // Start bit, data bits, parity bit, stop bits.
  const LineFormat now = format();
  const int bits = 1 + now.data_bits + (now.parity == 'N' ? 0 : 1) + now.stop_bits;
  return std::chrono::duration_cast<Duration>(seconds{bits}) /
         static_cast<std::int64_t>(std::max<std::uint32_t>(now.speed, 1));
}

void Uart::BackendChanged() {
  // Status lines and received data change only when the backend says so; register
  // accesses need not ask it.
  backend_may_have_data_ = true;
  RefreshModemStatus();
  Update();
}

LineFormat Uart::format() const {
  LineFormat format;
  format.speed = divisor_ == 0 ? kClock : kClock / divisor_;
  format.data_bits = 5 + (lcr_ & 0x03);
  format.stop_bits = (lcr_ & 0x04) ? 2 : 1;
  if ((lcr_ & 0x08) == 0) {
    format.parity = 'N';
  } else {
    static constexpr char kParity[] = {'O', 'E', 'M', 'S'};
    format.parity = kParity[(lcr_ >> 4) & 0x03];
  }
  return format;
}

std::uint8_t Uart::ReadRegister(int offset) {
  if (backend() == nullptr) return 0xFF;
  std::uint8_t value = 0;
  switch (offset & 7) {
    case kData:
      if (lcr_ & kLcrDlab) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      value = rbr_;
      data_ready_ = false;
      break;
    case kInterruptEnable:
      if (lcr_ & kLcrDlab) return static_cast<std::uint8_t>(divisor_ >> 8);
      return ier_;
    case kInterruptId:
      value = PendingInterrupt();
      if (value != 0x02) return value;
      thre_pending_ = false;  // reading IIR acknowledges "THR empty"
      RaiseLine();
      return value;
    case kLineControl:
      return lcr_;
    case kModemControl:
      return mcr_;
    case kLineStatus:
      value = static_cast<std::uint8_t>((data_ready_ ? kLsrDataReady : 0) |
                                        (overrun_ ? kLsrOverrun : 0) |
                                        (thr_full_ ? 0 : kLsrThrEmpty | kLsrTransmitterEmpty));
      if (!overrun_) return value;
      overrun_ = false;
      RaiseLine();
      return value;
    case kModemStatus:
      // Current already: the lines move only when the backend says so.
      value = msr_;
      if ((msr_ & 0x0F) == 0) return value;
      msr_ &= 0xF0;
      RaiseLine();
      return value;
    case kScratch:
      return scratch_;
    default:
      break;
  }
  Update();
  return value;
}

void Uart::DrainTransmitter() {
  if (!thr_full_ || line_turn_) return;
  line_turn_ = true;
  Update();
  line_turn_ = false;
}

void Uart::WriteRegister(int offset, std::uint8_t value) {
  if (backend() == nullptr) return;
  // Output written before a change of the control lines, speed or format has left the line
  // by the time the change takes effect, as on an unpaced line it would have.
  const int reg = offset & 7;
  if (reg == kModemControl || reg == kLineControl || (lcr_ & kLcrDlab && reg <= 1)) {
    DrainTransmitter();
  }
  switch (reg) {
    case kData:
      if (lcr_ & kLcrDlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
        SendFormat();
        return;
      }
      thre_pending_ = false;
      if (mcr_ & kMcrLoop) {
        // Loop mode: the byte comes straight back to the receiver.
        if (data_ready_) overrun_ = true;
        rbr_ = value;
        data_ready_ = true;
        thre_pending_ = true;
      } else {
        thr_ = value;
        thr_full_ = true;
      }
      break;
    case kInterruptEnable:
      if (lcr_ & kLcrDlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
        SendFormat();
        return;
      }
      // Enabling "THR empty" while the register is empty raises it at once, as on an 8250.
      if ((value & 0x02) && !(ier_ & 0x02) && !thr_full_) thre_pending_ = true;
      ier_ = value & 0x0F;
      break;
    case kLineControl:
      lcr_ = value;
      SendFormat();
      break;
    case kModemControl:
      mcr_ = value & 0x1F;
      SendControlLines();
      RefreshModemStatus();  // loop mode wires the outputs to the inputs
      break;
    case kScratch:
      scratch_ = value;
      return;
    default:
      return;
  }
  Update();
}

void Uart::SendControlLines() {
  if (backend_ == nullptr) return;
  // In loop mode the outputs are cut off from the line: the modem sees them inactive.
  if (mcr_ & kMcrLoop) {
    backend_->SetControlLines(false, false);
  } else {
    backend_->SetControlLines(mcr_ & kMcrDtr, mcr_ & kMcrRts);
  }
}

void Uart::SendFormat() {
  character_time_ = CharacterTime();
  if (backend_ == nullptr || (lcr_ & kLcrDlab)) return;
  const LineFormat now = format();
  if (format_sent_ && now == sent_format_) return;
  format_sent_ = true;
  sent_format_ = now;
  backend_->SetFormat(now);
}

void Uart::RefreshModemStatus() {
  std::uint8_t lines = 0;
  if (mcr_ & kMcrLoop) {
    if (mcr_ & kMcrRts) lines |= kMsrCts;
    if (mcr_ & kMcrDtr) lines |= kMsrDsr;
    if (mcr_ & kMcrOut1) lines |= kMsrRi;
    if (mcr_ & kMcrOut2) lines |= kMsrDcd;
  } else if (backend_ != nullptr) {
    const ModemLines now = backend_->Lines();
    lines = static_cast<std::uint8_t>((now.cts ? kMsrCts : 0) | (now.dsr ? kMsrDsr : 0) |
                                      (now.ri ? kMsrRi : 0) | (now.dcd ? kMsrDcd : 0));
  }
  const std::uint8_t before = msr_ & 0xF0;
  std::uint8_t deltas = msr_ & 0x0F;
  const std::uint8_t changed = before ^ lines;
  if (changed & kMsrCts) deltas |= 0x01;
  if (changed & kMsrDsr) deltas |= 0x02;
  if ((changed & kMsrRi) && (before & kMsrRi)) deltas |= 0x04;  // trailing edge of a ring
  if (changed & kMsrDcd) deltas |= 0x08;
  msr_ = static_cast<std::uint8_t>(lines | deltas);
}

void Uart::Update() {
  if (backend_ == nullptr || updating_) return;
  updating_ = true;
  if (!(mcr_ & kMcrLoop)) {
    if (thr_full_ && line_turn_ && backend_->CanSend()) {
      backend_->Send(thr_);
      thr_full_ = false;
      thre_pending_ = true;
    }
    if (!data_ready_ && backend_may_have_data_) {
      if (!backend_->HasReceived()) {
        backend_may_have_data_ = false;
      } else {
        const Instant now = clock_.Now();
        if (now >= next_receive_) {
          rbr_ = backend_->TakeReceived();
          data_ready_ = true;
          // The next character follows one character time later. A receiver served a
          // little late keeps its cadence; one served much later starts afresh, so two
          // characters never complete at the same instant.
          const Instant cadence = next_receive_ + character_time_;
          next_receive_ = cadence > now ? cadence : now + character_time_;
        }
      }
    }
  }
  updating_ = false;
  RaiseLine();
}

}  // namespace virl
