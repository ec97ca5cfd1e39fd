// A line backend whose far end is code in the same process: tests put bytes on the line,
// take what the UART sent, and set the modem's status lines by hand. Optionally it honours
// the DTE's RTS hold-off by keeping received bytes back while RTS is low.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/line_backend.h"

namespace virl {

class PeerLine final : public LineBackend {
 public:
  // --- the far end ---
  void Inject(std::string_view bytes);
  void InjectByte(std::uint8_t byte);
  // Everything the UART has sent since the last call. The UART shifts bytes out when the
  // board waits; `before_look` (a test's "let the line run now") is called first.
  std::string TakeSent();
  const std::string& sent() {
    if (before_look_) before_look_();
    return sent_;
  }
  void set_before_look(std::function<void()> before_look) { before_look_ = std::move(before_look); }
  void SetLines(const ModemLines& lines);
  void SetCts(bool on);
  void SetDcd(bool on);
  // While false the far end accepts nothing: output backs up in the UART and the rings.
  void SetAccepting(bool accepting);
  // Hold received bytes back while the DTE's RTS is low.
  void set_honour_rts(bool honour) { honour_rts_ = honour; }
  // Called for every byte the UART sends and every change of DTR/RTS, as it happens.
  void set_on_send(std::function<void(std::uint8_t)> on_send) { on_send_ = std::move(on_send); }
  void set_on_control(std::function<void(bool dtr, bool rts)> on_control) {
    on_control_ = std::move(on_control);
  }
  bool dtr() const { return dtr_; }
  bool rts() const { return rts_; }
  std::size_t pending_receive() const { return incoming_.size(); }
  const LineFormat& format() const { return format_; }

  // --- LineBackend ---
  bool CanSend() const override { return accepting_; }
  void Send(std::uint8_t byte) override;
  bool HasReceived() const override;
  std::uint8_t TakeReceived() override;
  void SetControlLines(bool dtr, bool rts) override;
  ModemLines Lines() const override { return lines_; }
  void SetFormat(const LineFormat& format) override { format_ = format; }
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  std::deque<std::uint8_t> incoming_;
  std::string sent_;
  ModemLines lines_{.cts = true, .dsr = true, .ri = false, .dcd = false};
  LineFormat format_{};
  std::function<void(std::uint8_t)> on_send_;
  std::function<void()> before_look_;
  std::function<void(bool, bool)> on_control_;
  bool accepting_ = true;
  bool honour_rts_ = false;
  bool dtr_ = false;
  bool rts_ = false;
};

}  // namespace virl
