/*
 * Plays the remote party of the HayesModem and takes part in the Waiter's loop. The test queues
 * Steps; the waiter asks NextDeadline when to call Service, and Service runs Advance. Advance
 * executes steps from the front of steps_ until one has to wait. Bytes from the board arrive in
 * DeliverToRemote, go to the CallerScreen and set fresh_, so a pending WhenShows step looks again.
 * seen_from_, an offset into the received bytes, and step_deadline_ carry over between steps and
 * are reset as each step finishes.
 */
#include "support/scripted_caller.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace virl::testing {

ScriptedCaller::ScriptedCaller(Waiter& waiter, HayesModem& modem, BiosKeyboard& keyboard,
                               CallerScreen::Encoding encoding)
    : waiter_(waiter), modem_(modem), keyboard_(keyboard), screen_(encoding) {
  waiter_.Attach(*this);
}

ScriptedCaller::~ScriptedCaller() {
  waiter_.Detach(*this);
}

// Steps run in the order they were added, and each builder returns *this, so a script reads
// Dial().WhenShows(...).Type(...).
ScriptedCaller& ScriptedCaller::Add(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedCaller& ScriptedCaller::Dial() {
  return Add({.kind = Step::Kind::kDial});
}
ScriptedCaller& ScriptedCaller::WhenShows(std::string text, std::string keys) {
  return Add({.kind = Step::Kind::kWhenShows, .text = std::move(text), .keys = std::move(keys)});
}
ScriptedCaller& ScriptedCaller::WaitFor(std::string text) {
  // With no keys, TypeNextKey reports the step done as soon as the text is seen.
  return WhenShows(std::move(text), "");
}
ScriptedCaller& ScriptedCaller::Type(std::string keys) {
  return Add({.kind = Step::Kind::kType, .keys = std::move(keys)});
}
// Paste sends all the keys in one write instead of one key per interval.
ScriptedCaller& ScriptedCaller::Paste(std::string keys) {
  return Add({.kind = Step::Kind::kType, .keys = std::move(keys), .paste = true});
}
ScriptedCaller& ScriptedCaller::WhenShowsPaste(std::string text, std::string keys) {
  return Add({.kind = Step::Kind::kWhenShows,
              .text = std::move(text),
              .keys = std::move(keys),
              .paste = true});
}
ScriptedCaller& ScriptedCaller::Wait(Duration length) {
  return Add({.kind = Step::Kind::kWait, .length = length});
}
ScriptedCaller& ScriptedCaller::DropCarrier() {
  return Add({.kind = Step::Kind::kDrop});
}
ScriptedCaller& ScriptedCaller::SysopKey(std::uint8_t ascii) {
  return Add({.kind = Step::Kind::kKey, .key = ascii});
}
ScriptedCaller& ScriptedCaller::SysopExtendedKey(std::uint8_t scan) {
  return Add({.kind = Step::Kind::kExtendedKey, .key = scan});
}
ScriptedCaller& ScriptedCaller::Then(std::function<void()> action) {
  return Add({.kind = Step::Kind::kAction, .action = std::move(action)});
}

void ScriptedCaller::DeliverToRemote(std::string_view bytes) {
  screen_.Feed(bytes);
  fresh_ = true;
  // The terminal's answers (to a cursor position request) go back down the line.
  const std::string answers = screen_.TakeAnswers();
  // These answers reach the board as if the caller had typed them.
  if (!answers.empty()) modem_.RemoteData(answers);
}

void ScriptedCaller::HangUpRemote() {
  connected_ = false;
  hung_up_ = true;
}

std::optional<Instant> ScriptedCaller::NextDeadline() const {
  // An empty script asks for no wake-up at all.
  if (steps_.empty()) return std::nullopt;
  // A step that is ready to run now, or new text to look at, asks for an immediate round.
  if (!step_deadline_ || fresh_) return waiter_.Now();
  return step_deadline_;
}

void ScriptedCaller::Service(std::span<const pollfd> ready, Instant now) {
  (void)ready;
  // fresh_ is cleared before the steps run, so only bytes that arrive later ask for another round.
  fresh_ = false;
  Advance(now);
}

std::optional<std::size_t> ScriptedCaller::Seen(std::string_view text) const {
  // Only what arrived since the previous step began counts: prompts repeat, and an old copy
  // still on the screen must not trigger the answer. Text that has scrolled or been cleared
  // away since it arrived counts all the same.
  std::string recent;
  // One CP437 byte above 127 becomes two or three UTF-8 bytes, so ends maps each raw byte to where
  // its text ends. Example: seen_from_ 10, bytes "xOK>", text "OK": ends is {1,2,3,4}, text_end is
  // 3, raw stops at 2, and the result 13 is the offset just past 'K'.
  std::vector<std::size_t> ends;  // for each raw byte, where its text ends in `recent`
  for (std::size_t i = seen_from_; i < received().size(); ++i) {
    if (screen_.encoding() == CallerScreen::Encoding::kUtf8) {
      recent.push_back(received()[i]);
    } else {
      AppendUtf8(recent, Cp437ToUnicode(static_cast<std::uint8_t>(received()[i])));
    }
    ends.push_back(recent.size());
  }
  const std::size_t at = recent.find(text);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t text_end = at + text.size();
  std::size_t raw = 0;
  while (raw < ends.size() && ends[raw] < text_end)
    ++raw;
  return seen_from_ + raw + 1;
}

bool ScriptedCaller::TypeNextKey(Step& step, Instant now) {
  // Also true when there are no keys at all.
  if (step.typed >= step.keys.size()) return true;
  // The first key goes out at once; each later key waits for the interval set after the one before
  // it.
  if (step.typed > 0 && step_deadline_ && now < *step_deadline_) return false;
  if (step.paste) {
    modem_.RemoteData(step.keys);
    step.typed = step.keys.size();
    return true;
  }
  modem_.RemoteData(std::string_view(step.keys).substr(step.typed++, 1));
  if (step.typed >= step.keys.size()) return true;
  step_deadline_ = now + kKeyInterval;
  return false;
}

void ScriptedCaller::Advance(Instant now) {
  // If Advance is entered again while a step runs, the nested call returns at once, so the front
  // step is not run twice.
  if (advancing_) return;
  advancing_ = true;
  while (!steps_.empty()) {
    Step& step = steps_.front();
    bool done = true;
    switch (step.kind) {
      case Step::Kind::kDial:
        connected_ = modem_.IncomingCall(*this);
        hung_up_ = false;
        EXPECT_TRUE(connected_) << "the line was busy";
        break;
      case Step::Kind::kWhenShows:
        if (step.matched) {
          done = TypeNextKey(step, now);
          break;
        }
        // The timeout starts when the step first looks at the screen, not when the step was
        // queued.
        if (!step_deadline_) step_deadline_ = now + kStepTimeout;
        if (const auto end = Seen(step.text)) {
          step.matched = true;
          step.match_end = *end;
          done = TypeNextKey(step, now);
        } else if (now >= *step_deadline_) {
          ADD_FAILURE() << "the caller's screen never showed \"" << step.text << "\"; it shows:\n"
                        << screen_.Text();
          // The rest of the script is dropped and the line hung up, so the board sees the carrier
          // go and the test can end.
          steps_.clear();
          modem_.RemoteHungUp();
          connected_ = false;
          advancing_ = false;
          return;
        } else {
          done = false;
        }
        break;
      case Step::Kind::kType:
        done = TypeNextKey(step, now);
        break;
      case Step::Kind::kWait:
        if (!step_deadline_) step_deadline_ = now + step.length;
        done = now >= *step_deadline_;
        break;
      case Step::Kind::kDrop:
        modem_.RemoteHungUp();
        connected_ = false;
        hung_up_ = true;
        break;
      case Step::Kind::kKey:
        keyboard_.PushAscii(step.key);
        break;
      case Step::Kind::kExtendedKey:
        keyboard_.PushExtended(step.key);
        break;
      case Step::Kind::kAction:
        step.action();
        break;
    }
    if (!done) break;
    // The next step looks at what came after this one's text, or after this step.
    seen_from_ = step.kind == Step::Kind::kWhenShows ? step.match_end : received().size();
    steps_.pop_front();
    // Cleared so that the next step starts its own timeout or wait.
    step_deadline_.reset();
  }
  advancing_ = false;
}

}  // namespace virl::testing
