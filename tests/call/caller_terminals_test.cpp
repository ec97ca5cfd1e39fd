// Callers on today's computers, on the simulated clock: a paste arrives whole at the line's
// pace, over the modem and at the console; a UTF-8 terminal sees the demo board's ANSI art as
// a CP437 terminal shows it, and a CP437 terminal still gets the board's exact bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "call/call_cycle.h"
#include "line/modem.h"
#include "platform/keyboard.h"
#include "support/scratch_dir.h"
#include "support/scripted_caller.h"
#include "support/test_board.h"
#include "support/user_file_bytes.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::CallerScreen;
using testing::ScriptedCaller;
using testing::TestBoard;
using testing::TestLine;

constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";
constexpr std::string_view kContinue = "Press Enter To Continue ";

// The demo board's screens on a board whose virtual modem probes each caller's terminal, and
// a caller whose terminal speaks the given charset.
class DemoBoardCall {
 public:
  explicit DemoBoardCall(CallerScreen::Encoding encoding)
      : caller_(t_.machine().waiter(), t_.modem(), t_.machine().keyboard(), encoding) {
    t_.modem().set_charset_choice(CharsetChoice::kAuto);
    BoardConfig& config = board().config;
    config.board_name = "THE TEST BOARD";
    config.modem_init = "ATZ{~~ATE0V0X1S0=0M0{";
    config.modem_reset = "ATZ{";
    config.modem_hangup = "~~~+++~~~ATH0{";
    config.modem_answer = "ATA{";
    config.modem_offhook = "ATH1{";
    config.modem_delay = 500;
    config.time_factor = 10;
    config.user_path = "USERS\\";
    config.menu_path = "MENUS\\";
    config.bulletin_path = "BULLETIN\\";
    config.open_board = true;
    config.ansi_screens = true;
    t_.directory().Write("USERS/.keep", "");
    t_.directory().Write("BULLETIN/.keep", "");
    std::filesystem::copy(std::filesystem::path(VIRL_DEMO_DIR) / "MENUS",
                          t_.directory().path() / "MENUS", std::filesystem::copy_options::recursive);
    OpenLine(board());
  }

  Board& board() { return t_.board(); }
  TestBoard& t() { return t_; }
  ScriptedCaller& caller() { return caller_; }
  std::string UserFile() { return t_.directory().Read("USERS/USERIDS.BBS"); }

 private:
  TestBoard t_{TestLine::kModem};
  testing::CurrentDirectory inside_{t_.directory().path()};
  ScriptedCaller caller_;
};

TEST(CallerTerminals, ANamePasswordAndLinePastedInOneWriteArriveWhole) {
  DemoBoardCall call(CallerScreen::Encoding::kCp437);
  call.board().config.auto_validate = true;
  call.board().config.auto_validate_level = 2;
  // Each answer goes down the line in one write, as a paste does; the City line ends in a
  // lone LF, as from a client that sends LF for Enter.
  call.caller()
      .Dial()
      .WhenShowsPaste(std::string(kNamePrompt), "Alice Newcomer\r")
      .WhenShows("Your Name Is ALICE NEWCOMER (Y/N)? ", "Y")
      .WhenShowsPaste("Select Password : ", "sesame\r")
      .WhenShowsPaste("Once more please: ", "sesame\r")
      .WhenShows("Do you want hotkeys (Y/N)? ", "Y\r")
      .WhenShows("IBM Compatible Computer (Y/N)? ", "Y")
      .WhenShows("Select Option: ", "1")
      .WhenShows("Do you want a prompt bell (Y/N)? ", "N")
      .WhenShows("Phone Number (XXX-XXX-XXXX): ", "5551234567")
      .WhenShows(" Correct (Y/N)? ", "Y")
      .WhenShowsPaste("Street Address? ", "12 Main Street, Flat 4B\r\n")
      .WhenShows(" Correct (Y/N)? ", "Y")
      .WhenShowsPaste("City, State (XX), Zip? ", "Springfield, IL 62701\n")
      .WhenShows(" Correct (Y/N)? ", "Y")
      .WhenShows(" Select Option or Press (ENTER) To Exit: ", "\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kContinue), "\r")
      .WaitFor("Sorry, no new mail")
      .WhenShows(" Select Option: ", "S")
      .WhenShows("Disconnect, are you sure (Y/N)? ", "Y")
      .WhenShows("Leave any comments (Y/N)? ", "N")
      .WaitFor("thanks for calling!  Please call again!");
  WaitForCall(call.board());
  ServeCall(call.board());
  call.t().machine().waiter().PollOnce();
  ASSERT_TRUE(call.caller().finished()) << call.caller().screen().Text();
  const UserRecord alice = testing::UserRecordAt(call.UserFile(), 1);
  EXPECT_EQ(alice.name, "ALICE NEWCOMER");
  EXPECT_EQ(alice.password, "SESAME");
  EXPECT_EQ(alice.street, "12 MAIN STREET, FLAT 4B");
  EXPECT_EQ(alice.city_state_zip, "SPRINGFIELD, IL 62701");
}

// The sysop's keys from a terminal, run through the keyboard stand-in's typist as the console
// front end hands them over: each paste all at once when the local screen shows `text`.
class ConsolePaster final : public WaitSource {
 public:
  ConsolePaster(TestBoard& t, std::vector<std::pair<std::string, std::vector<PcKey>>> steps)
      : t_(t), steps_(std::move(steps)) {
    t_.machine().waiter().Attach(*this);
  }
  ~ConsolePaster() override { t_.machine().waiter().Detach(*this); }
  ConsolePaster(const ConsolePaster&) = delete;
  ConsolePaster& operator=(const ConsolePaster&) = delete;

  bool finished() const { return next_ == steps_.size(); }

  std::optional<Instant> NextDeadline() const override {
    if (finished()) return std::nullopt;
    return t_.machine().waiter().Now() + milliseconds{100};  // looks ten times a second
  }
  void Service(std::span<const pollfd>, Instant) override {
    if (finished()) return;
    const std::string transcript = t_.Transcript();
    const auto at = transcript.find(steps_[next_].first, seen_);
    if (at == std::string::npos) return;
    seen_ = at + steps_[next_].first.size();
    for (const PcKey key : steps_[next_].second)
      t_.machine().typist().Type(key);
    ++next_;
  }

 private:
  TestBoard& t_;
  std::vector<std::pair<std::string, std::vector<PcKey>>> steps_;
  std::size_t next_ = 0;
  std::size_t seen_ = 0;
};

std::vector<PcKey> Keys(std::string_view text) {
  std::vector<PcKey> keys;
  for (const char ch : text)
    keys.push_back(PcKey{static_cast<std::uint8_t>(ch), 0});
  return keys;
}

TEST(CallerTerminals, ANameAndPasswordPastedAtTheConsoleArriveWhole) {
  DemoBoardCall call(CallerScreen::Encoding::kCp437);
  ConsolePaster sysop(call.t(), {{"Awaiting Caller: ", {PcKey{0, scan::F(5)}}},
                                 {"ENTERING LOCAL ", Keys("\r")},
                                 {std::string(kNamePrompt), Keys("Carol Sysop\r")},
                                 {"Your Name Is CAROL SYSOP (Y/N)? ", Keys("Y")},
                                 {"Select Password : ", Keys("letmein\r")},
                                 {"Once more please: ", Keys("letmein\r")},
                                 {"Do you want hotkeys (Y/N)? ", {PcKey{0, scan::F(7)}}}});
  WaitForCall(call.board());
  ASSERT_TRUE(call.board().line.local_mode);
  ServeCall(call.board());
  EXPECT_TRUE(sysop.finished()) << call.t().Transcript();
  const std::string transcript = call.t().Transcript();
  EXPECT_NE(transcript.find("Your Name Is CAROL SYSOP (Y/N)? "), std::string::npos);
  EXPECT_EQ(transcript.find("Passwords Do Not Match"), std::string::npos) << transcript;
}

// The welcome screen of the demo board shown to a caller whose terminal speaks `encoding`;
// the connect with its probe comes first.
struct WelcomeSeen {
  std::string screen;
  std::string received;
  CallerCharset charset;
};

WelcomeSeen ShowWelcome(CallerScreen::Encoding encoding) {
  DemoBoardCall call(encoding);
  call.caller().Dial();
  WaitForCall(call.board());
  EXPECT_TRUE(CallerPresent(call.board()));
  call.board().caller.screen_type = 2;  // ANSI graphics
  call.board().caller.clear_screen_code = "\x1b[2J";
  ShowDisplayFile(call.board(), "WELCOME", 'W', false);
  call.t().machine().waiter().PollOnce();
  return {call.caller().screen().Text(), call.caller().received(), call.t().modem().charset()};
}

TEST(CallerTerminals, AUtf8TerminalSeesTheWelcomeScreenAsACp437TerminalShowsIt) {
  const WelcomeSeen cp437 = ShowWelcome(CallerScreen::Encoding::kCp437);
  const WelcomeSeen utf8 = ShowWelcome(CallerScreen::Encoding::kUtf8);
  EXPECT_EQ(cp437.charset, CallerCharset::kCp437);
  EXPECT_EQ(utf8.charset, CallerCharset::kUtf8);
  EXPECT_EQ(utf8.screen, cp437.screen);
  EXPECT_NE(utf8.screen.find("█"), std::string::npos) << utf8.screen;
  EXPECT_NE(utf8.screen.find("Demonstration Board"), std::string::npos) << utf8.screen;
  // No stray glyphs of a wrong decoding anywhere.
  for (const std::string_view wrong : {"\xEF\xBF\xBD", "Γ", "ͻ", "ͼ"}) {
    EXPECT_EQ(utf8.screen.find(wrong), std::string::npos) << wrong;
  }
}

TEST(CallerTerminals, ACp437TerminalGetsTheWelcomeScreensExactBytes) {
  const WelcomeSeen cp437 = ShowWelcome(CallerScreen::Encoding::kCp437);
  std::string file;
  {
    const std::filesystem::path path = std::filesystem::path(VIRL_DEMO_DIR) / "MENUS" / "WELCOME.ANS";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
      file.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  while (!file.empty() && file.back() == '\x1a')
    file.pop_back();  // an end-of-file mark is not sent
  // After the probe and its wipe: the clear code and CR, then the file byte for byte.
  const std::string expected = std::string(kCharsetProbe) + std::string(kCharsetProbeWipe);
  ASSERT_EQ(cp437.received.substr(0, expected.size()), expected);
  EXPECT_NE(cp437.received.find(file), std::string::npos) << "the file's bytes, untranslated";
}

}  // namespace
}  // namespace virl
