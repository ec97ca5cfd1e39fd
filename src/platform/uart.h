// An 8250/16450 UART at one port address: receive and transmit holding registers, IER, IIR
// with its priorities, LCR with the divisor latch, MCR (DTR, RTS, OUT1, OUT2 gating the IRQ,
// loop), LSR and MSR with their delta bits. Behind it sits a line backend, attached on first
// use; a port without one reads as absent (every register 0xFF), as on a PC without the card.
// The IRQ line follows the pending conditions and is raised on the interrupt system the
// moment a register access or the backend makes a condition due.
//
// The transmitter shifts a byte out to the line when the board next waits (the UART is a
// wait source that asks for an immediate round while a byte is in its holding register),
// and before any change of the control lines, speed or format. Within such a turn every
// byte the interrupt handler writes goes straight out, so a burst of output costs one
// handler run instead of one per byte; output is not paced.
//
// The receiver is: it takes one character from the backend per character time of the
// programmed speed and format (ten bit times for 8N1), on the machine's clock. A burst from
// the caller thus reaches the board at the line's pace, the echo of one key going out
// before the next key is in, as on a real line.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/line_backend.h"

namespace virl {

namespace uart {
// Register offsets from the base address.
inline constexpr int kData = 0;             // RBR / THR; divisor low with DLAB
inline constexpr int kInterruptEnable = 1;  // IER; divisor high with DLAB
inline constexpr int kInterruptId = 2;      // IIR
inline constexpr int kLineControl = 3;      // LCR
inline constexpr int kModemControl = 4;     // MCR
inline constexpr int kLineStatus = 5;       // LSR
inline constexpr int kModemStatus = 6;      // MSR
inline constexpr int kScratch = 7;

inline constexpr std::uint8_t kLcrDlab = 0x80;
inline constexpr std::uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut1 = 0x04, kMcrOut2 = 0x08,
                              kMcrLoop = 0x10;
inline constexpr std::uint8_t kLsrDataReady = 0x01, kLsrOverrun = 0x02, kLsrThrEmpty = 0x20,
                              kLsrTransmitterEmpty = 0x40;
inline constexpr std::uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrRi = 0x40, kMsrDcd = 0x80;
inline constexpr std::uint32_t kClock = 115200;  // input clock / 16
}  // namespace uart

class Uart final : public WaitSource {
 public:
  // Gives the backend for this port, or none for an absent port. Asked once, on first use.
  using BackendSource = std::function<LineBackend*()>;

  Uart(InterruptSystem& interrupts, const Clock& clock, int irq, BackendSource source);
  Uart(const Uart&) = delete;
  Uart& operator=(const Uart&) = delete;

  std::uint8_t Read(int offset) {
    // The registers a driver's interrupt handler reads for every byte, answered here; the
    // rest in ReadRegister().
    if (attached_ && backend_ != nullptr && !(lcr_ & uart::kLcrDlab)) {
      switch (offset & 7) {
        case uart::kInterruptEnable:
          return ier_;
        case uart::kInterruptId: {
          const std::uint8_t value = PendingInterrupt();
          if (value == 0x02) {
            thre_pending_ = false;  // reading IIR acknowledges "THR empty"
            RaiseLine();
          }
          return value;
        }
        case uart::kModemStatus:
          if ((msr_ & 0x0F) == 0) return msr_;
          break;
        default:
          break;
      }
    }
    return ReadRegister(offset);
  }
  void Write(int offset, std::uint8_t value) {
    // A byte the handler writes during a line turn goes straight out, as Update() would send
    // it; everything else in WriteRegister().
    if ((offset & 7) == uart::kData && line_turn_ && !updating_ && !thr_full_ &&
        backend_ != nullptr && !(lcr_ & uart::kLcrDlab) && !(mcr_ & uart::kMcrLoop) &&
        backend_->CanSend()) {
      backend_->Send(value);
      thre_pending_ = true;
      if (!data_ready_ && backend_may_have_data_) {
        Update();  // the receiver's turn, as after any register access
      } else {
        RaiseLine();
      }
      return;
    }
    WriteRegister(offset, value);
  }

  // The backend, attaching it if that has not happened yet; none when the port is absent.
  LineBackend* backend() {
    if (!attached_) Attach();
    return backend_;
  }
  int irq() const { return irq_; }
  LineFormat format() const;
  // How long one character takes on the line at the programmed speed and format.
  Duration CharacterTime() const;

  // WaitSource: a round is due at once while a byte waits to go out, and when the next
  // received character is complete.
  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  void Attach();
  std::uint8_t ReadRegister(int offset);
  void WriteRegister(int offset, std::uint8_t value);
  // A line turn now: the holding register and whatever the handler writes meanwhile go out.
  void DrainTransmitter();
  // Moves bytes between the holding registers and the backend and sets the IRQ line from
  // what is pending.
  void Update();
  // The backend said something changed: its status lines too, perhaps.
  void BackendChanged();
  void RefreshModemStatus();
  // The IIR value: the pending condition of highest priority, or 0x01 for none.
  std::uint8_t PendingInterrupt() const {
    if ((ier_ & 0x04) && overrun_) return 0x06;
    if ((ier_ & 0x01) && data_ready_) return 0x04;
    if ((ier_ & 0x02) && thre_pending_) return 0x02;
    if ((ier_ & 0x08) && (msr_ & 0x0F)) return 0x00;
    return 0x01;
  }
  // Sets the IRQ line from what is pending. The line is level-sensitive and the controller
  // looks again itself at every end-of-interrupt, unmasking and enabling, so only a change
  // needs telling.
  void RaiseLine() {
    const bool raised = (mcr_ & uart::kMcrOut2) && PendingInterrupt() != 0x01;
    if (raised != irq_raised_) {
      irq_raised_ = raised;
      interrupts_.SetRequest(irq_, raised);
    }
  }
  void SendControlLines();
  void SendFormat();
  // The receiver has room and the backend holds a byte.
  bool ReceivePending() const {
    return !data_ready_ && backend_may_have_data_ && backend_ != nullptr &&
           !(mcr_ & uart::kMcrLoop) && backend_->HasReceived();
  }

  InterruptSystem& interrupts_;
  const Clock& clock_;
  int irq_;
  BackendSource source_;
  bool attached_ = false;
  LineBackend* backend_ = nullptr;

  std::uint8_t rbr_ = 0;
  bool data_ready_ = false;
  bool overrun_ = false;
  std::uint8_t thr_ = 0;
  bool thr_full_ = false;
  bool thre_pending_ = false;  // the "transmitter empty" interrupt, until IIR read or THR write
  std::uint8_t ier_ = 0;
  std::uint8_t lcr_ = 0;
  std::uint8_t mcr_ = 0;
  std::uint8_t msr_ = 0;  // current lines in the top nibble, delta bits below
  std::uint8_t scratch_ = 0;
  std::uint16_t divisor_ = 12;
  LineFormat sent_format_{};
  bool format_sent_ = false;
  bool updating_ = false;
  bool irq_raised_ = false;
  bool line_turn_ = false;  // inside a wait round: the transmitter shifts bytes out
  // The backend may hold a received byte; cleared when it says it holds none, set again
  // when it reports a change.
  bool backend_may_have_data_ = true;
  // The receiver's next character is complete at this instant, not before.
  Instant next_receive_{};
  Duration character_time_{};
};

}  // namespace virl
