// A virtual Hayes-compatible modem: the AT command set, result codes, ringing, answering,
// the "+++" escape with guard time, DTR and RTS handling and hardware flow control towards
// the DTE. It knows nothing of sockets: the DTE side is the LineBackend interface the UART
// uses, the far end is a ModemRemote that some front (telnet, a test) implements. Every
// timer runs through NextDeadline()/Service(), so an idle modem costs nothing.
//
// Details chosen where modems differ:
//  - Ringing: RI high 2 s, low 4 s, repeating; a RING result at each ring start; S1 counts
//    rings of the current call. With S0 > 0 the modem answers at the start of the S0-th
//    ring (after its RING result), but not while DTR is low under &D2/&D3.
//  - Answering takes a 500 ms handshake; ATA with nothing ringing listens for a carrier for
//    2 s and gives NO CARRIER. Characters from the DTE during the handshake are ignored (a
//    board follows every command string with one more CR).
//  - "+++" characters are passed on to the caller, as on real modems.
//  - S12 = 0 turns off guard timing: three escape characters in a row escape at once.
//    An escape character above 127 (S2) disables the escape.
//  - Dropping DTR under &D2/&D3 gives NO CARRIER; &D3 also reloads the stored profile.
//  - ATZ and AT&F while ringing reset the settings but the phone keeps ringing; ATZ in
//    online-command mode or off hook hangs up first.
//  - ATH0 while ringing leaves the phone ringing; ATH1 while ringing picks up and drops
//    the caller (nobody is there to handshake with).
//  - ATD gives NO CARRIER: the line takes no outgoing calls. ATO outside online-command
//    mode gives ERROR.
//  - RTS low holds back bytes from the caller only; the modem's own replies still flow,
//    so a driver that never raises RTS can still talk to the modem.
//  - &W keeps the profile in memory; it lasts as long as the process.
//  - Answering a caller with the charset choice "auto", the modem probes the caller's
//    terminal during the handshake (see caller_text.h) and waits for its report at most
//    kCharsetProbeWait from the start of the answer; no report means CP437. Online, a
//    UTF-8 caller's text is translated both ways, except while a child owns the line.
//  - What goes to the caller is handed over in batches, once per wait round (or every
//    kRemoteBatch bytes), not byte by byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/caller_text.h"
#include "platform/clock.h"
#include "platform/line_backend.h"

namespace virl {

class ModemRemote {  // the caller's end of the phone line, as the modem sees it
 public:
  virtual ~ModemRemote() = default;
  virtual void DeliverToRemote(std::string_view bytes) = 0;  // data for the caller
  virtual void HangUpRemote() = 0;  // the modem hung up: end the connection
};

enum class ModemState {
  kIdle,           // on hook, command mode, nothing ringing
  kOffHook,        // ATH1: command mode, the line busy for callers
  kRinging,        // a call is ringing, command mode
  kAnswering,      // handshaking (with a caller, or listening after ATA on a silent line)
  kOnline,         // connected, data mode
  kOnlineCommand,  // connected, command mode after an escape (data from the caller held)
};

// Result codes (numeric values as sent with V0).
enum class ModemResult : std::uint8_t {
  kOk = 0,
  kConnect = 1,
  kRing = 2,
  kNoCarrier = 3,
  kError = 4,
  kConnect1200 = 5,
  kConnect2400 = 10,
};

class HayesModem final : public LineBackend {
 public:
  // Bytes the far end may hold unsent before CTS falls, and below which it rises again.
  static constexpr std::size_t kCtsHighMark = 16384;
  static constexpr std::size_t kCtsLowMark = 4096;
  // Beyond this the modem takes no more bytes from the DTE (CanSend false).
  static constexpr std::size_t kSendHardLimit = 32768;
  // Bytes queued for the DTE beyond which the modem asks the caller's side to stop.
  static constexpr std::size_t kReceiveLimit = 2048;
  static constexpr Duration kRingOn = seconds{2};
  static constexpr Duration kRingOff = seconds{4};
  static constexpr Duration kHandshake = milliseconds{500};
  static constexpr Duration kSilentLineWait = seconds{2};
  static constexpr std::size_t kRegisterCount = 28;  // S0..S27
  // How long after the answer begins a caller's terminal may take to answer the probe.
  static constexpr Duration kCharsetProbeWait = milliseconds{1000};
  // Output for the caller is handed over at the latest when this much has gathered.
  static constexpr std::size_t kRemoteBatch = 4096;

  HayesModem(Clock& clock, std::uint16_t connect_speed);
  HayesModem(const HayesModem&) = delete;
  HayesModem& operator=(const HayesModem&) = delete;

  // --- LineBackend (the DTE side) ---
  bool CanSend() const override {
    return state_ != ModemState::kOnline ||
           remote_backlog_ + to_remote_.size() < kSendHardLimit;
  }
  void Send(std::uint8_t byte) override {
    // Ordinary data online, with no escape in progress and this round's time already read:
    // gathered for the caller at once (the bulk of a long screen goes this way).
    if (state_ == ModemState::kOnline && data_stamped_ && byte != settings_.s[2] &&
        escape_count_ == 0 && !escape_at_ && remote_ != nullptr &&
        to_remote_.size() + 1 < kRemoteBatch) {
      to_remote_.push_back(static_cast<char>(byte));
      return;
    }
    SendSlow(byte);
  }
  bool HasReceived() const override;
  std::uint8_t TakeReceived() override;
  void SetControlLines(bool dtr, bool rts) override;
  ModemLines Lines() const override;
  // A child program (a door, a shell, the transfer driver) owns the line while `owns` is
  // set: bytes pass untranslated both ways.
  void SetChildOwnsLine(bool owns) override;
  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

  // --- the far end ---
  // A call arrives; false = busy (ringing, answering, online or off hook already).
  bool IncomingCall(ModemRemote& remote);
  // Bytes from the caller while connected (ignored otherwise; held in online-command mode).
  void RemoteData(std::string_view bytes);
  // False while the DTE holds the modem off (RTS low), its queue to the DTE is long, or the
  // modem is in online-command mode: the front stops reading from the caller.
  bool WantsRemoteData() const;
  // The caller went away.
  void RemoteHungUp();
  // How many bytes the far end has taken but not yet passed on; drives CTS and CanSend().
  void RemoteBacklog(std::size_t bytes);

  // When on, bytes from the caller reach the DTE at connect_speed / 10 per second.
  void set_pacing(bool on);
  // VIRL_CHARSET: probe each caller's terminal, or take the given charset for everyone.
  // A modem made without a choice talks CP437 and sends no probe.
  void set_charset_choice(CharsetChoice choice) { charset_choice_ = choice; }

  // --- inspection ---
  ModemState state() const { return state_; }
  bool carrier() const {
    return state_ == ModemState::kOnline || state_ == ModemState::kOnlineCommand;
  }
  std::uint8_t s_register(std::size_t n) const { return settings_.s.at(n); }
  std::uint16_t connect_speed() const { return connect_speed_; }
  // The charset of the caller on the line (CP437 until a probe found UTF-8).
  CallerCharset charset() const { return charset_; }
  bool child_owns_line() const { return child_owns_line_; }

 private:
  struct Settings {
    bool echo = true;
    bool verbose = true;
    bool quiet = false;
    int extended_results = 4;  // X
    int speaker_volume = 1;    // L, remembered only
    int speaker_mode = 1;      // M, remembered only
    int dcd_mode = 1;          // &C
    int dtr_mode = 2;          // &D
    int flow_mode = 0;         // &K, remembered only
    int dsr_mode = 0;          // &S, remembered only
    std::array<std::uint8_t, kRegisterCount> s = DefaultRegisters();

    static constexpr std::array<std::uint8_t, kRegisterCount> DefaultRegisters() {
      std::array<std::uint8_t, kRegisterCount> s{};
      s[2] = '+';  // escape character
      s[3] = 13;   // end of command line
      s[4] = 10;   // line feed in verbose results
      s[5] = 8;    // backspace
      s[6] = 2;    // dial tone wait
      s[7] = 50;   // carrier wait
      s[8] = 2;    // comma pause
      s[9] = 6;    // carrier detect time
      s[10] = 14;  // lost carrier delay
      s[11] = 95;  // touch tone duration
      s[12] = 50;  // escape guard time, 1/50 s
      return s;
    }
  };

  struct DteByte {
    std::uint8_t value;
    bool from_remote;
  };

  enum class LineScan { kWaitA, kWaitT, kCommand };

  Instant Now() const { return clock_.Now(); }

  void SendSlow(std::uint8_t byte);

  // Command mode.
  void CommandModeByte(std::uint8_t byte);
  void ExecuteLine(std::string_view line);
  void ResetSettings(const Settings& profile);

  // Replies to the DTE.
  void Report(ModemResult result);
  void ReportInfo(std::string_view text);
  void QueueForDte(std::string_view bytes, bool from_remote);
  ModemResult ConnectResult() const;

  // Calls.
  void StartRing(Instant now);
  void StartAnswer(Instant now);
  void FinishAnswer(Instant now);
  void Connect(Instant now);
  void GoOnline(Instant now);
  void EscapeToCommand();
  // Hangs up whatever call there is and returns to the on-hook idle state.
  void DropCall();
  void OnDtrDropped();

  // Online data mode.
  void OnlineByte(std::uint8_t byte);
  Duration GuardTime() const;
  void ResetEscape();

  // Hands the gathered output to the caller, translated for the caller's terminal.
  void FlushToRemote();
  // The probe's report came, or its time is up: the charset is settled and the probe wiped.
  void SettleCharset();
  void UpdateCts();
  Duration PaceInterval() const;
  bool PacedByteReady(Instant now) const;

  Clock& clock_;
  std::uint16_t connect_speed_;
  Settings settings_;
  Settings stored_;
  ModemState state_ = ModemState::kIdle;
  ModemRemote* remote_ = nullptr;

  // DTE control lines.
  bool dtr_ = false;
  bool rts_ = false;

  // Status lines.
  bool ri_ = false;
  bool cts_ = true;
  std::size_t remote_backlog_ = 0;

  // Ringing, answering: the one state timer.
  std::optional<Instant> timer_;
  // Until then an answer finds that the caller who rang has hung up: NO CARRIER at once.
  std::optional<Instant> abandoned_ring_until_;

  // Command line assembly.
  LineScan scan_ = LineScan::kWaitA;
  std::string line_;
  bool line_overflow_ = false;
  std::string last_line_;
  std::size_t selected_register_ = 0;

  // Escape detection in online data mode.
  Instant last_dte_byte_{};
  bool data_stamped_ = false;  // this round's data has read the clock
  Instant last_escape_char_{};
  int escape_count_ = 0;
  std::optional<Instant> escape_at_;

  // The caller's charset and the probe.
  CharsetChoice charset_choice_ = CharsetChoice::kCp437;
  CallerCharset charset_ = CallerCharset::kCp437;
  bool child_owns_line_ = false;
  bool probing_ = false;
  Instant probe_until_{};
  Instant handshake_done_{};
  CallerInput input_;
  std::string to_remote_;  // gathered for the caller, in CP437

  // Towards the DTE.
  std::deque<DteByte> to_dte_;
  std::string held_;  // from the caller during online-command mode
  bool pacing_ = false;
  Instant next_release_{};
  bool release_notified_ = true;
};

}  // namespace virl
