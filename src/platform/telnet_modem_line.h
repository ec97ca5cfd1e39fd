// The line the board normally runs on: a virtual Hayes modem whose phone line is a telnet
// port. A connection while the modem is idle rings it; the board answers as it would a real
// call. While the line is in use (ringing, answering, online or off hook) further callers
// get a one-line busy notice and are let go, without disturbing the call. Reads from the
// caller stop while the modem holds the DTE's data back, so TCP carries the backpressure;
// writes are buffered and only then is POLLOUT asked for, so an idle board sleeps in poll.
// While the board streams output (the last write was large) the next write waits until a
// block has gathered or kSendGather has passed, so a long screen costs a few large writes
// instead of one per wait round; a key's echo after a pause goes out at once.
// An address that keeps ringing and leaving at once hears the busy notice for a while
// instead (see hammer_guard.h); the guard is off until set_hammer_settings turns it on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/hammer_guard.h"
#include "platform/hayes_modem.h"
#include "platform/line_backend.h"
#include "platform/telnet_link.h"

namespace virl {

class TelnetModemLine final : public LineBackend, private ModemRemote {
 public:
  static constexpr std::string_view kBusyNotice =
      "BUSY - the line is in use, please call again later.\r\n";
  // How long a connection being let go may take to receive its last bytes and close.
  static constexpr Duration kCloseGrace = seconds{2};
  // More connections than this waiting to close are cut off at once.
  static constexpr std::size_t kMaxClosing = 16;
  // Output gathered while streaming before it is written, and the longest it waits.
  static constexpr std::size_t kSendBlock = 8192;
  static constexpr Duration kSendGather = milliseconds{1};
  // A write at least this large means the board is streaming.
  static constexpr std::size_t kStreamingWrite = 1024;
  // A caller that answers none of the telnet offers within this time is a raw TCP client.
  static constexpr Duration kTelnetAnswerWait = milliseconds{500};

  TelnetModemLine(Clock& clock, std::uint16_t connect_speed);
  ~TelnetModemLine() override;
  TelnetModemLine(const TelnetModemLine&) = delete;
  TelnetModemLine& operator=(const TelnetModemLine&) = delete;

  // Listens on host:port (port 0: any free port) for the whole run.
  bool Listen(const std::string& host, std::uint16_t port, std::string& error);
  std::uint16_t bound_port() const { return bound_port_; }
  void set_hammer_settings(HammerSettings settings) { hammer_.set_settings(settings); }
  const HammerGuard& hammer() const { return hammer_; }
  HayesModem& modem() { return modem_; }
  const HayesModem& modem() const { return modem_; }
  // A caller's connection is attached to the modem (ringing or connected).
  bool has_caller() const { return caller_ != nullptr; }
  // The caller's connection is taken as raw TCP (it answered no telnet offer).
  bool caller_is_raw() const { return caller_ != nullptr && caller_->raw(); }

  // --- LineBackend: all of it is the modem's ---
  bool CanSend() const override { return modem_.CanSend(); }
  void Send(std::uint8_t byte) override { modem_.Send(byte); }
  bool HasReceived() const override { return modem_.HasReceived(); }
  std::uint8_t TakeReceived() override { return modem_.TakeReceived(); }
  void SetControlLines(bool dtr, bool rts) override { modem_.SetControlLines(dtr, rts); }
  ModemLines Lines() const override { return modem_.Lines(); }
  void SetChildOwnsLine(bool owns) override { modem_.SetChildOwnsLine(owns); }

  void CollectPollFds(std::vector<pollfd>& fds) override;
  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  // A connection being let go: its last bytes go out, then our side shuts down and we wait
  // for the peer's end (or the grace time) before closing, so nothing sent is lost to a
  // reset.
  struct Closing {
    Closing(int socket, std::string pending, Instant until);
    Closing(Closing&& other) noexcept;
    Closing& operator=(Closing&& other) noexcept;
    ~Closing();

    int fd = -1;
    std::string unsent;
    Instant deadline{};
    bool shut = false;
    bool done = false;
  };

  // --- ModemRemote ---
  void DeliverToRemote(std::string_view bytes) override;
  void HangUpRemote() override;

  void AcceptCalls(Instant now);
  void ServeCaller(short revents);
  void FlushCaller();
  // The caller's gathered output is due to be written now.
  bool WriteDue(Instant now) const;
  // The caller's connection ended on its side.
  void CallerGone();
  // The call that rang the line is over, whoever ended it.
  void NoteCallEnded();
  void StartClosing(int fd, std::string unsent, Instant now);
  void ServeClosing(Closing& closing, short revents);
  static void FlushClosing(Closing& closing);

  Clock& clock_;
  HayesModem modem_;
  int listen_fd_ = -1;
  std::uint16_t bound_port_ = 0;
  // Out of descriptors: the listener is left alone until then.
  std::optional<Instant> accept_paused_until_;
  static constexpr Duration kAcceptBackOff = std::chrono::seconds(1);
  std::unique_ptr<TelnetLink> caller_;
  // Where the caller's connection came from, and when.
  std::string caller_address_;
  Instant caller_arrived_{};
  HammerGuard hammer_;
  // The last write to the caller: when, how large, and whether the socket took it all.
  Instant last_write_{};
  std::size_t last_write_size_ = 0;
  bool socket_full_ = false;
  // Until then the caller may still answer a telnet offer.
  std::optional<Instant> telnet_answer_until_;
  // Links already cut loose (their sockets gone), kept until the end of Service() because
  // a call into the modem may end the call while the link is still in use.
  std::vector<std::unique_ptr<TelnetLink>> retired_;
  std::vector<Closing> closing_;
};

}  // namespace virl
