// A caller on the far end of the virtual modem, run by a script on the simulated clock:
// "ring", "when the screen shows TEXT, type KEYS", "wait N seconds", "drop carrier", sysop
// keys at given moments. Everything the board sends is rendered by a terminal emulator, so
// tests assert on what a person at the caller's terminal would see; the terminal answers
// what a real one answers (a cursor position report), and may be a CP437 or a UTF-8 one. The script advances
// inside the board's own waits; the board runs in the test's thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hayes_modem.h"
#include "platform/keyboard.h"
#include "platform/waiter.h"
#include "support/caller_screen.h"

namespace virl::testing {

class ScriptedCaller final : public WaitSource, public ModemRemote {
 public:
  // How long a "when the screen shows" step waits, in virtual time, before it gives up:
  // the test fails and the caller hangs up so the call unwinds.
  static constexpr Duration kStepTimeout = std::chrono::minutes(30);
  // Keys go out one at a time, this far apart, as a person types: a board echoing at 2400
  // bits per second may drop keys that arrive while it is still sending.
  static constexpr Duration kKeyInterval = std::chrono::milliseconds(150);

  ScriptedCaller(Waiter& waiter, HayesModem& modem, BiosKeyboard& keyboard,
                 CallerScreen::Encoding encoding = CallerScreen::Encoding::kCp437);
  ~ScriptedCaller() override;
  ScriptedCaller(const ScriptedCaller&) = delete;
  ScriptedCaller& operator=(const ScriptedCaller&) = delete;

  // --- the script, carried out in order ---
  ScriptedCaller& Dial();
  // Waits until TEXT arrives (after the previous step's text, or after the previous step when
  // that was not a wait for text), then types KEYS.
  ScriptedCaller& WhenShows(std::string text, std::string keys);
  ScriptedCaller& WaitFor(std::string text);
  ScriptedCaller& Type(std::string keys);
  // Sends KEYS in one go, as a paste from the clipboard does.
  ScriptedCaller& Paste(std::string keys);
  ScriptedCaller& WhenShowsPaste(std::string text, std::string keys);
  ScriptedCaller& Wait(Duration length);
  ScriptedCaller& DropCarrier();
  ScriptedCaller& SysopKey(std::uint8_t ascii);
  ScriptedCaller& SysopExtendedKey(std::uint8_t scan);
  // Runs `action` as a step (for checks at a given moment).
  ScriptedCaller& Then(std::function<void()> action);

  // --- what happened ---
  const CallerScreen& screen() const { return screen_; }
  // Everything the board sent to this caller, as bytes.
  const std::string& received() const { return screen_.Raw(); }
  bool connected() const { return connected_; }
  bool finished() const { return steps_.empty(); }
  // True once the modem hung up on this caller (or the caller dropped carrier).
  bool hung_up() const { return hung_up_; }

  // --- ModemRemote ---
  void DeliverToRemote(std::string_view bytes) override;
  void HangUpRemote() override;

  // --- WaitSource ---
  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  struct Step {
    enum class Kind { kDial, kWhenShows, kType, kWait, kDrop, kKey, kExtendedKey, kAction };
    Kind kind = Kind::kAction;
    std::string text{};
    std::string keys{};
    Duration length{};
    std::uint8_t key = 0;
    std::function<void()> action{};
    bool paste = false;         // the keys go in one write
    bool matched = false;       // a "when shows" step has seen its text
    std::size_t match_end = 0;  // offset in received() just past that text
    std::size_t typed = 0;      // keys sent so far
  };

  // Sends the step's next key; true when all its keys are out.
  bool TypeNextKey(Step& step, Instant now);

  ScriptedCaller& Add(Step step);
  // Carries out steps while they can run now; stops at one that has to wait.
  void Advance(Instant now);
  // Where `text` ends in received(), when it has arrived since the step began.
  std::optional<std::size_t> Seen(std::string_view text) const;

  Waiter& waiter_;
  HayesModem& modem_;
  BiosKeyboard& keyboard_;
  CallerScreen screen_;
  std::deque<Step> steps_;
  std::optional<Instant> step_deadline_;
  std::size_t seen_from_ = 0;  // offset in received() where the current step's search begins
  bool connected_ = false;
  bool hung_up_ = false;
  bool advancing_ = false;
  bool fresh_ = false;  // the board sent something since the script last looked
};

}  // namespace virl::testing
