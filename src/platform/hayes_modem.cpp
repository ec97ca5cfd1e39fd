#include "platform/hayes_modem.h"

#include <algorithm>
#include <utility>

namespace virl {
namespace {

// Longer command lines are refused with ERROR, as a modem's small line buffer would.
constexpr std::size_t kMaxCommandLine = 80;

char Upper(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

std::string_view ResultText(ModemResult result) {
  switch (result) {
    case ModemResult::kOk:
      return "OK";
    case ModemResult::kConnect:
      return "CONNECT";
    case ModemResult::kRing:
      return "RING";
    case ModemResult::kNoCarrier:
      return "NO CARRIER";
    case ModemResult::kError:
      return "ERROR";
    case ModemResult::kConnect1200:
      return "CONNECT 1200";
    case ModemResult::kConnect2400:
      return "CONNECT 2400";
  }
  return "ERROR";
}

// Reads the command line left to right; spaces between commands are ignored.
class CommandReader {
 public:
  explicit CommandReader(std::string_view line) : line_(line) {}

  // The next command letter in upper case, or NUL at the end.
  char Next() {
    SkipSpaces();
    return pos_ < line_.size() ? Upper(line_[pos_++]) : '\0';
  }
  bool Accept(char ch) {
    SkipSpaces();
    if (pos_ < line_.size() && Upper(line_[pos_]) == ch) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A decimal argument; none reads as 0. Sets `present` when digits were there.
  int Number(bool* present = nullptr) {
    SkipSpaces();
    int value = 0;
    bool any = false;
    while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9') {
      value = std::min(value * 10 + (line_[pos_] - '0'), 100000);
      ++pos_;
      any = true;
    }
    if (present != nullptr) *present = any;
    return value;
  }

 private:
  void SkipSpaces() {
    while (pos_ < line_.size() && line_[pos_] == ' ')
      ++pos_;
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace

HayesModem::HayesModem(Clock& clock, std::uint16_t connect_speed)
    : clock_(clock), connect_speed_(connect_speed) {}

// --- the DTE side ---

void HayesModem::SendSlow(std::uint8_t byte) {
  if (state_ == ModemState::kOnline) {
    OnlineByte(byte);
    return;
  }
  // Ignored while answering: the board sends a CR after every command string, the answer
  // string included, and that must not give up on the call it is answering.
  if (state_ == ModemState::kAnswering) return;
  CommandModeByte(byte);
  NotifyChanged();
}

bool HayesModem::HasReceived() const {
  if (to_dte_.empty()) return false;
  const DteByte& next = to_dte_.front();
  if (!next.from_remote) return true;
  if (!rts_) return false;
  return !pacing_ || Now() >= next_release_;
}

std::uint8_t HayesModem::TakeReceived() {
  const DteByte next = to_dte_.front();
  to_dte_.pop_front();
  if (next.from_remote && pacing_) {
    next_release_ = Now() + PaceInterval();
    release_notified_ = false;
  }
  return next.value;
}

void HayesModem::SetControlLines(bool dtr, bool rts) {
  const bool dtr_fell = dtr_ && !dtr;
  const bool rts_rose = !rts_ && rts;
  dtr_ = dtr;
  rts_ = rts;
  if (dtr_fell) OnDtrDropped();
  if (dtr_fell || rts_rose) NotifyChanged();
}

ModemLines HayesModem::Lines() const {
  return ModemLines{
      .cts = cts_, .dsr = true, .ri = ri_, .dcd = settings_.dcd_mode == 0 || carrier()};
}

void HayesModem::SetChildOwnsLine(bool owns) {
  // What was sent before the change is translated as it was meant.
  FlushToRemote();
  child_owns_line_ = owns;
}

std::optional<Instant> HayesModem::NextDeadline() const {
  if (!to_remote_.empty()) return Instant::min();
  std::optional<Instant> due = timer_;
  const auto consider = [&due](Instant when) {
    if (!due || when < *due) due = when;
  };
  if (escape_at_) consider(*escape_at_);
  if (pacing_ && !release_notified_ && rts_ && !to_dte_.empty() && to_dte_.front().from_remote) {
    consider(next_release_);
  }
  return due;
}

void HayesModem::Service(std::span<const pollfd> ready, Instant now) {
  (void)ready;
  data_stamped_ = false;  // the next data byte reads the clock again
  bool changed = false;
  // Timers chain from their due time, not from `now`, so the ring cadence stays exact when
  // the board is served late.
  while (timer_ && *timer_ <= now) {
    const Instant due = *timer_;
    timer_.reset();
    changed = true;
    if (state_ == ModemState::kRinging) {
      if (ri_) {
        ri_ = false;
        timer_ = due + kRingOff;
      } else {
        StartRing(due);
      }
    } else if (state_ == ModemState::kAnswering) {
      FinishAnswer(due);
    }
  }
  if (escape_at_ && *escape_at_ <= now) {
    escape_at_.reset();
    if (state_ == ModemState::kOnline) EscapeToCommand();
    changed = true;
  }
  if (pacing_ && !release_notified_ && PacedByteReady(now)) {
    release_notified_ = true;
    changed = true;
  }
  FlushToRemote();
  if (changed) NotifyChanged();
}

void HayesModem::FlushToRemote() {
  if (to_remote_.empty()) return;
  if (remote_ == nullptr) {
    to_remote_.clear();
    return;
  }
  std::string out;
  AppendForCaller(out, to_remote_, child_owns_line_ ? CallerCharset::kCp437 : charset_);
  to_remote_.clear();
  remote_->DeliverToRemote(out);
}

// --- the far end ---

bool HayesModem::IncomingCall(ModemRemote& remote) {
  if (state_ != ModemState::kIdle) return false;
  remote_ = &remote;
  abandoned_ring_until_.reset();
  state_ = ModemState::kRinging;
  settings_.s[1] = 0;
  StartRing(Now());
  NotifyChanged();
  return true;
}

void HayesModem::RemoteData(std::string_view bytes) {
  if (bytes.empty()) return;
  std::string data;
  if (state_ == ModemState::kAnswering && probing_) {
    // Only the terminal's report counts; anything else is noise on the line.
    input_.Take(bytes, charset_, false, data);
    if (input_.reported_column()) {
      SettleCharset();
      if (Now() >= handshake_done_) {
        timer_.reset();
        Connect(Now());
      }
      NotifyChanged();
    }
    return;
  }
  if (state_ != ModemState::kOnline && state_ != ModemState::kOnlineCommand) {
    return;  // before the carrier is up there is nothing to receive: noise on the line
  }
  input_.Take(bytes, charset_, child_owns_line_, data);
  if (state_ == ModemState::kOnline) {
    QueueForDte(data, true);
    if (pacing_) release_notified_ = false;
    NotifyChanged();
  } else {
    held_.append(data);
  }
}

bool HayesModem::WantsRemoteData() const {
  if (state_ == ModemState::kOnlineCommand) return false;
  if (state_ == ModemState::kOnline) return rts_ && to_dte_.size() < kReceiveLimit;
  return true;  // read and discard, so a caller who leaves is noticed
}

void HayesModem::RemoteHungUp() {
  if (remote_ == nullptr) return;
  remote_ = nullptr;
  if (state_ == ModemState::kRinging) {
    // A caller who gives up while the phone rings just stops the ringing. The command the
    // DTE may be typing (its answer, likely) is left alone; an answer on the ring's heels
    // finds nobody and says so at once.
    state_ = ModemState::kIdle;
    ri_ = false;
    timer_.reset();
    settings_.s[1] = 0;
    abandoned_ring_until_ = Now() + kRingOn + kRingOff;
    NotifyChanged();
    return;
  }
  DropCall();
  Report(ModemResult::kNoCarrier);
  NotifyChanged();
}

void HayesModem::RemoteBacklog(std::size_t bytes) {
  const bool could_send = CanSend();
  const bool had_cts = cts_;
  remote_backlog_ = bytes;
  UpdateCts();
  if (CanSend() != could_send || cts_ != had_cts) NotifyChanged();
}

void HayesModem::set_pacing(bool on) {
  pacing_ = on;
  next_release_ = Now();
  release_notified_ = true;
  NotifyChanged();
}

// --- command mode ---

void HayesModem::CommandModeByte(std::uint8_t byte) {
  if (settings_.echo) QueueForDte(std::string_view(reinterpret_cast<const char*>(&byte), 1), false);
  const char ch = Upper(static_cast<char>(byte));
  switch (scan_) {
    case LineScan::kWaitA:
      if (ch == 'A') scan_ = LineScan::kWaitT;
      break;
    case LineScan::kWaitT:
      if (ch == 'T') {
        scan_ = LineScan::kCommand;
        line_.clear();
        line_overflow_ = false;
      } else if (ch == '/') {
        // "A/" repeats the last command line at once, without a CR.
        scan_ = LineScan::kWaitA;
        ExecuteLine(last_line_);
      } else if (ch != 'A') {
        scan_ = LineScan::kWaitA;
      }
      break;
    case LineScan::kCommand:
      if (byte == settings_.s[3]) {
        scan_ = LineScan::kWaitA;
        if (line_overflow_) {
          Report(ModemResult::kError);
        } else {
          // Executed from a copy: hanging up clears the line buffer.
          last_line_ = std::exchange(line_, std::string{});
          ExecuteLine(last_line_);
        }
      } else if (byte == settings_.s[5]) {
        if (!line_.empty()) line_.pop_back();
      } else if (byte >= 0x20 && byte < 0x7F) {
        if (line_.size() < kMaxCommandLine) {
          line_.push_back(static_cast<char>(byte));
        } else {
          line_overflow_ = true;
        }
      }
      break;
  }
}

void HayesModem::ExecuteLine(std::string_view line) {
  const Instant now = Now();
  CommandReader reader(line);
  // Commands take effect one by one; the first bad one ends the line with ERROR.
  const auto run = [&]() -> std::optional<ModemResult> {
    const auto flag = [&reader](int max, int& out) {
      const int value = reader.Number();
      if (value > max) return false;
      out = value;
      return true;
    };
    const auto boolean = [&flag](bool& out) {
      int value = 0;
      if (!flag(1, value)) return false;
      out = value != 0;
      return true;
    };
    const auto set_register = [&](std::size_t n) {
      const int value = reader.Number();
      if (value > 255) return false;
      settings_.s[n] = static_cast<std::uint8_t>(value);
      return true;
    };
    const auto query_register = [&](std::size_t n) {
      std::string text = std::to_string(settings_.s[n]);
      text.insert(0, 3 - text.size(), '0');
      ReportInfo(text);
    };
    const ModemResult error = ModemResult::kError;
    int value = 0;
    bool ignored = false;
    for (;;) {
      const char command = reader.Next();
      switch (command) {
        case '\0':
          return ModemResult::kOk;
        case 'A':
          if (state_ != ModemState::kIdle && state_ != ModemState::kOffHook &&
              state_ != ModemState::kRinging) {
            return error;
          }
          StartAnswer(now);
          return std::nullopt;  // CONNECT or NO CARRIER follows
        case 'D':
          // The line takes no outgoing calls; the rest of the line is the number.
          return state_ == ModemState::kOnlineCommand ? error : ModemResult::kNoCarrier;
        case 'E':
          if (!boolean(settings_.echo)) return error;
          break;
        case 'V':
          if (!boolean(settings_.verbose)) return error;
          break;
        case 'Q':
          if (!boolean(settings_.quiet)) return error;
          break;
        case 'B':
          if (!boolean(ignored)) return error;
          break;
        case 'X':
          if (!flag(4, settings_.extended_results)) return error;
          break;
        case 'M':
          if (!flag(3, settings_.speaker_mode)) return error;
          break;
        case 'L':
          if (!flag(3, settings_.speaker_volume)) return error;
          break;
        case 'H':
          if (!flag(1, value)) return error;
          if (value == 0) {
            // On hook. A ringing phone keeps ringing: it is already on hook.
            if (state_ != ModemState::kRinging) DropCall();
          } else {
            DropCall();  // picking up on a ringing line drops the caller
            state_ = ModemState::kOffHook;
          }
          break;
        case 'O':
          if (!flag(1, value)) return error;
          if (state_ != ModemState::kOnlineCommand) return error;
          GoOnline(now);
          return std::nullopt;
        case 'Z':
          if (!flag(1, value)) return error;
          if (state_ == ModemState::kOnlineCommand || state_ == ModemState::kOffHook) DropCall();
          ResetSettings(stored_);
          return ModemResult::kOk;  // the rest of the line is ignored after a reset
        case 'I':
          if (!flag(3, value)) return error;
          if (value == 0) ReportInfo(std::to_string(connect_speed_));
          if (value == 1) ReportInfo("000");
          if (value == 3) ReportInfo("VIRL virtual modem");
          break;
        case 'S': {
          bool present = false;
          const int n = reader.Number(&present);
          if (!present || n >= static_cast<int>(kRegisterCount)) return error;
          selected_register_ = static_cast<std::size_t>(n);
          if (reader.Accept('=')) {
            if (!set_register(selected_register_)) return error;
          } else if (reader.Accept('?')) {
            query_register(selected_register_);
          }
          break;
        }
        case '=':
          if (!set_register(selected_register_)) return error;
          break;
        case '?':
          query_register(selected_register_);
          break;
        case '&':
          switch (reader.Next()) {
            case 'C':
              if (!flag(1, settings_.dcd_mode)) return error;
              break;
            case 'D':
              if (!flag(3, settings_.dtr_mode)) return error;
              break;
            case 'K':
              if (!flag(4, settings_.flow_mode)) return error;
              break;
            case 'S':
              if (!flag(1, settings_.dsr_mode)) return error;
              break;
            case 'F':
              if (!flag(0, value)) return error;
              ResetSettings(Settings{});
              break;
            case 'W':
              if (!flag(0, value)) return error;
              stored_ = settings_;
              break;
            default:
              return error;
          }
          break;
        default:
          return error;
      }
    }
  };
  if (const auto result = run()) Report(*result);
}

void HayesModem::ResetSettings(const Settings& profile) {
  // The ring counter belongs to the call in progress, not to the profile.
  const std::uint8_t rings = settings_.s[1];
  settings_ = profile;
  settings_.s[1] = rings;
}

// --- replies to the DTE ---

void HayesModem::Report(ModemResult result) {
  if (settings_.quiet) return;
  const char cr = static_cast<char>(settings_.s[3]);
  const char lf = static_cast<char>(settings_.s[4]);
  std::string text;
  if (settings_.verbose) {
    text = std::string{cr, lf};
    text += ResultText(result);
    text += std::string{cr, lf};
  } else {
    text = std::to_string(static_cast<int>(result));
    text += cr;
  }
  QueueForDte(text, false);
}

void HayesModem::ReportInfo(std::string_view info) {
  const char cr = static_cast<char>(settings_.s[3]);
  const char lf = static_cast<char>(settings_.s[4]);
  std::string text;
  if (settings_.verbose) text = std::string{cr, lf};
  text += info;
  text += std::string{cr, lf};
  QueueForDte(text, false);
}

void HayesModem::QueueForDte(std::string_view bytes, bool from_remote) {
  for (const char ch : bytes)
    to_dte_.push_back(DteByte{static_cast<std::uint8_t>(ch), from_remote});
}

ModemResult HayesModem::ConnectResult() const {
  if (settings_.extended_results == 0) return ModemResult::kConnect;
  if (connect_speed_ == 1200) return ModemResult::kConnect1200;
  if (connect_speed_ == 2400) return ModemResult::kConnect2400;
  return ModemResult::kConnect;
}

// --- calls ---

void HayesModem::StartRing(Instant now) {
  ri_ = true;
  if (settings_.s[1] < 255) ++settings_.s[1];
  Report(ModemResult::kRing);
  timer_ = now + kRingOn;
  const bool dtr_blocks = settings_.dtr_mode >= 2 && !dtr_;
  if (settings_.s[0] > 0 && settings_.s[1] >= settings_.s[0] && !dtr_blocks) StartAnswer(now);
}

void HayesModem::StartAnswer(Instant now) {
  ri_ = false;
  input_ = CallerInput{};
  charset_ = charset_choice_ == CharsetChoice::kUtf8 ? CallerCharset::kUtf8 : CallerCharset::kCp437;
  probing_ = false;
  const bool ringing = state_ == ModemState::kRinging;
  state_ = ModemState::kAnswering;
  if (!ringing && abandoned_ring_until_ && now < *abandoned_ring_until_) {
    abandoned_ring_until_.reset();
    state_ = ModemState::kIdle;
    Report(ModemResult::kNoCarrier);
    return;
  }
  if (!ringing) {
    // Off hook on a line nobody rang: listen for a carrier that will not come.
    remote_ = nullptr;
    timer_ = now + kSilentLineWait;
    return;
  }
  timer_ = now + kHandshake;
  handshake_done_ = *timer_;
  if (charset_choice_ == CharsetChoice::kAuto && remote_ != nullptr) {
    probing_ = true;
    probe_until_ = now + kCharsetProbeWait;
    input_.ExpectReport();
    // Last: the terminal may answer from inside this call.
    remote_->DeliverToRemote(kCharsetProbe);
  }
}

void HayesModem::FinishAnswer(Instant now) {
  if (remote_ != nullptr) {
    if (probing_) {
      // The handshake is over; the terminal still has until the probe's time is up.
      if (now < probe_until_) {
        timer_ = probe_until_;
        return;
      }
      SettleCharset();
    }
    Connect(now);
  } else {
    state_ = ModemState::kIdle;
    Report(ModemResult::kNoCarrier);
  }
}

void HayesModem::SettleCharset() {
  probing_ = false;
  const auto column = input_.reported_column();
  // After a CR and one box character a UTF-8 terminal stands in column 2.
  charset_ = column == 2 ? CallerCharset::kUtf8 : CallerCharset::kCp437;
  if (remote_ != nullptr) remote_->DeliverToRemote(kCharsetProbeWipe);
}

void HayesModem::Connect(Instant now) {
  state_ = ModemState::kOnline;
  timer_.reset();
  remote_backlog_ = 0;
  cts_ = true;
  Report(ConnectResult());
  last_dte_byte_ = now;
  data_stamped_ = false;
  ResetEscape();
}

void HayesModem::GoOnline(Instant now) {
  state_ = ModemState::kOnline;
  Report(ConnectResult());
  QueueForDte(held_, true);
  held_.clear();
  if (pacing_) release_notified_ = false;
  last_dte_byte_ = now;
  data_stamped_ = false;
  ResetEscape();
}

void HayesModem::EscapeToCommand() {
  state_ = ModemState::kOnlineCommand;
  ResetEscape();
  scan_ = LineScan::kWaitA;
  line_.clear();
  Report(ModemResult::kOk);
}

void HayesModem::DropCall() {
  FlushToRemote();  // what the DTE sent before the hang-up still reaches the caller
  ModemRemote* const remote = std::exchange(remote_, nullptr);
  probing_ = false;
  child_owns_line_ = false;
  state_ = ModemState::kIdle;
  ri_ = false;
  timer_.reset();
  ResetEscape();
  held_.clear();
  // The caller's bytes still on their way down the line go with the carrier: only the
  // modem's own words are left for the DTE.
  std::erase_if(to_dte_, [](const DteByte& queued) { return queued.from_remote; });
  remote_backlog_ = 0;
  cts_ = true;
  settings_.s[1] = 0;
  scan_ = LineScan::kWaitA;
  line_.clear();
  // Last, with the modem consistent: the front may do anything in here.
  if (remote != nullptr) remote->HangUpRemote();
}

void HayesModem::OnDtrDropped() {
  switch (settings_.dtr_mode) {
    case 0:
      return;
    case 1:
      if (state_ == ModemState::kOnline) EscapeToCommand();
      return;
    default:
      break;
  }
  // &D2 and &D3: hang up. A ringing phone keeps ringing; only the auto-answer waits for DTR.
  switch (state_) {
    case ModemState::kAnswering:
    case ModemState::kOnline:
    case ModemState::kOnlineCommand:
      DropCall();
      Report(ModemResult::kNoCarrier);
      break;
    case ModemState::kOffHook:
      DropCall();
      break;
    default:
      break;
  }
  if (settings_.dtr_mode == 3) ResetSettings(stored_);
}

// --- online data mode ---

void HayesModem::OnlineByte(std::uint8_t byte) {
  // The escape: guard-time silence, three escape characters each within the guard time of
  // the one before, and guard-time silence again (checked by the timer). Ordinary data
  // reads the clock once per wait round: a burst's later bytes follow within microseconds,
  // and a stream of data stays cheap.
  const std::uint8_t escape = settings_.s[2];
  bool escape_now = false;
  if (escape <= 127 && byte == escape) {
    const Instant now = Now();
    const Duration guard = GuardTime();
    const bool close_enough = guard == Duration::zero() || now - last_escape_char_ < guard;
    const bool quiet_before = guard == Duration::zero() || now - last_dte_byte_ >= guard;
    if (escape_count_ > 0 && escape_count_ < 3 && close_enough) {
      ++escape_count_;
    } else if (quiet_before) {
      escape_count_ = 1;
    } else {
      escape_count_ = 0;
    }
    last_escape_char_ = now;
    escape_at_.reset();
    if (escape_count_ == 3) {
      if (guard == Duration::zero()) {
        escape_now = true;
      } else {
        escape_at_ = now + guard;
      }
    }
    last_dte_byte_ = now;
  } else {
    if (escape_count_ > 0 || escape_at_) ResetEscape();
    if (!data_stamped_) {
      last_dte_byte_ = Now();
      data_stamped_ = true;
    }
  }
  // The escape characters go to the caller too, as they do on real modems.
  if (remote_ != nullptr) {
    to_remote_.push_back(static_cast<char>(byte));
    if (to_remote_.size() >= kRemoteBatch) FlushToRemote();
  }
  if (escape_now && state_ == ModemState::kOnline) {
    EscapeToCommand();
    NotifyChanged();
  }
}

Duration HayesModem::GuardTime() const {
  return milliseconds{20} * settings_.s[12];
}

void HayesModem::ResetEscape() {
  escape_count_ = 0;
  escape_at_.reset();
}

void HayesModem::UpdateCts() {
  if (cts_ && remote_backlog_ > kCtsHighMark) cts_ = false;
  if (!cts_ && remote_backlog_ < kCtsLowMark) cts_ = true;
}

Duration HayesModem::PaceInterval() const {
  // Ten bits a character: start, eight data bits, stop.
  return std::chrono::duration_cast<Duration>(seconds{10}) / std::max<int>(connect_speed_, 1);
}

bool HayesModem::PacedByteReady(Instant now) const {
  return !to_dte_.empty() && to_dte_.front().from_remote && rts_ && now >= next_release_;
}

}  // namespace virl
