// What stands behind a UART: a line that carries bytes both ways, takes the DTE's control
// outputs (DTR, RTS) and reports the modem's status inputs (CTS, DSR, RI, DCD). A virtual
// modem on a telnet port, a real serial device and an in-process peer for tests all fit it.
// A backend is also a wait source: its descriptors and timers are served inside the board's
// one wait, and it tells the UART in front of it whenever something changed.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/waiter.h"

namespace virl {

// The modem's status lines as the UART's MSR sees them.
struct ModemLines {
  bool cts = false;
  bool dsr = false;
  bool ri = false;
  bool dcd = false;

  friend bool operator==(const ModemLines&, const ModemLines&) = default;
};

// The UART's programmed speed and format, for backends that drive real hardware.
struct LineFormat {
  std::uint32_t speed = 2400;  // bits per second, from the divisor latch
  int data_bits = 8;           // 5..8
  int stop_bits = 1;           // 1 or 2
  char parity = 'N';           // N, O, E, M or S

  friend bool operator==(const LineFormat&, const LineFormat&) = default;
};

class LineBackend : public WaitSource {
 public:
  // The DTE side (the UART) is told here whenever a byte arrived, room to send appeared or a
  // status line moved. Backends call it from Service() or from the calls below.
  void set_listener(std::function<void()> listener) { listener_ = std::move(listener); }

  // True when the line takes another byte now; false while output is backed up.
  virtual bool CanSend() const = 0;
  // One byte from the DTE towards the line. Called only when CanSend().
  virtual void Send(std::uint8_t byte) = 0;

  // A received byte is waiting for the UART to take.
  virtual bool HasReceived() const = 0;
  // Takes the next received byte. Called only when HasReceived().
  virtual std::uint8_t TakeReceived() = 0;

  // The DTE's outputs. RTS low asks the far side to hold its data (hardware hold-off).
  virtual void SetControlLines(bool dtr, bool rts) = 0;
  virtual ModemLines Lines() const = 0;

  // Speed and format changed; only hardware cares.
  virtual void SetFormat(const LineFormat& format) { (void)format; }

  // A child program (a door, a shell, the transfer driver) owns the line while `owns` is
  // set: bytes pass untranslated both ways.
  virtual void SetChildOwnsLine(bool owns) { (void)owns; }

 protected:
  void NotifyChanged() {
    if (listener_) listener_();
  }

 private:
  std::function<void()> listener_;
};

}  // namespace virl
