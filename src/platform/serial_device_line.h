// A line backend on a real serial device (a modem or a null-modem cable on /dev/ttyS*,
// /dev/ttyUSB*, ...). Bytes pass raw both ways; DTR and RTS drive the port's outputs and
// CTS, DSR, RI and DCD come from its inputs. The status inputs raise no descriptor event, so
// they are sampled a few times a second; a port without modem lines (a pseudo-terminal)
// reports CTS, DSR and DCD on and needs no sampling at all.
#pragma once

#include <termios.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/line_backend.h"

namespace virl {

// Turns `tio` into the raw settings the line runs with: no translation, no software or
// hardware flow control by the host, carrier ignored by the descriptor (DCD is watched as a
// status line instead), DTR dropped on close, and speed and framing from `format`.
void ConfigureRawTermios(const LineFormat& format, termios& tio);

class SerialDeviceLine final : public LineBackend {
 public:
  // Output held back before CanSend() says no, and received bytes buffered before the
  // device is left to fill up (which makes a hardware-handshaking modem hold its data).
  static constexpr std::size_t kSendLimit = 4096;
  static constexpr std::size_t kReceiveLimit = 4096;
  // How often the modem status lines are sampled.
  static constexpr Duration kStatusInterval = milliseconds{100};

  explicit SerialDeviceLine(Clock& clock);
  ~SerialDeviceLine() override;
  SerialDeviceLine(const SerialDeviceLine&) = delete;
  SerialDeviceLine& operator=(const SerialDeviceLine&) = delete;

  // Opens the device without waiting for carrier and puts it in raw mode at the current
  // format. On failure `error` says what went wrong, naming the path.
  bool Open(const std::string& path, std::string& error);
  bool is_open() const { return fd_ >= 0; }
  // True once the device reported a hangup or an I/O error (unplugged, or the far end of a
  // pseudo-terminal closed); it is then left alone and reports every status line off.
  bool failed() const { return failed_; }

  // --- LineBackend ---
  // A port that is closed or failed swallows output, like a line with nothing on it.
  bool CanSend() const override { return output_.size() < kSendLimit; }
  void Send(std::uint8_t byte) override;
  bool HasReceived() const override { return rts_ && !received_.empty(); }
  std::uint8_t TakeReceived() override;
  void SetControlLines(bool dtr, bool rts) override;
  ModemLines Lines() const override { return lines_; }
  void SetFormat(const LineFormat& format) override;

  // --- WaitSource ---
  void CollectPollFds(std::vector<pollfd>& fds) override;
  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  bool ApplyFormat(std::string& error);
  void ApplyControlLines();
  void SampleStatusLines();
  // Each returns true when the UART should be told.
  bool ReadAvailable();
  bool WritePending();
  void Fail();
  bool ShouldRead() const { return rts_ && received_.size() < kReceiveLimit; }

  Clock& clock_;
  int fd_ = -1;
  std::string path_;
  bool failed_ = false;
  LineFormat format_{};
  bool dtr_ = false;
  bool rts_ = false;
  // Sampled with TIOCMGET while the device has modem lines; fixed when it has none.
  bool has_modem_lines_ = true;
  ModemLines lines_{};
  Instant next_sample_{};
  std::deque<std::uint8_t> received_;
  std::string output_;
};

}  // namespace virl
