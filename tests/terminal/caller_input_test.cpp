/*
 * Tests the caller input routines (GetKey, WaitForInput, EditLine, ReadLine, AskKey, ReadNumber
 * and UpperCase). Each test runs against a peer on COM1 and the local BIOS keyboard, and time is
 * measured by the test board's clock, so elapsed milliseconds can be compared exactly. The fixture
 * puts a caller with carrier on line before every test and closes the port after it. Keys and
 * events are queued through PeerScript and arrive while the routine under test waits. Looped cases
 * rely on peer().TakeSent() returning only what was sent since the last call, so each case checks
 * just its own echo.
 */
#include "terminal/caller_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "line/serial_port.h"
#include "platform/waiter.h"
#include "support/peer_script.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// A caller on COM1 with carrier, typing at a human pace.
class CallerInput : public ::testing::Test {
 protected:
  // Every test starts with carrier up; the destructor closes the port so the next test gets a
  // fresh line.
  CallerInput() { t_.CallerOnLine(); }
  ~CallerInput() override { ClosePort(board()); }

  Board& board() { return t_.board(); }
  PeerLine& peer() { return t_.peer(); }
  BiosKeyboard& keyboard() { return t_.machine().keyboard(); }

  // Events queued here run while the code under test is waiting, not when Then is called.
  void Then(Duration delay, std::function<void()> event) { script_.Then(delay, std::move(event)); }
  // The caller's keys reach the line one at a time, 100 ms apart. A burst would lose every
  // key that arrives while the one before it is being echoed.
  void Type(std::string_view keys) { script_.Type(keys); }
  // Carrier drops `after` the queued time, while a question is waiting for keys.
  void DropCarrier(Duration after) {
    Then(after, [this] { peer().SetDcd(false); });
  }

  testing::TestBoard t_;
  testing::PeerScript script_{t_};
};

// GetKey(board, true) takes one key and echoes it. DEL becomes 8 and rubs out with "\b \b" unless
// the caller's backspace_char is 127, in which case 127 is returned and used in the rub-out. The
// top bit is cleared first, so 0xE1 reads as 'a' and 0x88 as backspace. NUL, ^C, '{', '|', '}',
// '~', and 0x80 and 0x83 (which lose their top bit and become NUL and ^C), are skipped without
// echo until 'z' comes.
TEST_F(CallerInput, GetKeyAcceptsFiltersAndEchoes) {
  struct Case {
    const char* name;
    std::string typed;
    std::uint8_t backspace;
    std::uint8_t key;
    std::string echo;
  };
  const Case cases[] = {
      {"plain", "a", 8, 'a', "a"},
      {"enter", "\r", 8, '\r', "\r"},
      {"control keys", "\x01", 8, 1, "\x01"},
      {"DEL is backspace", "\x7f", 8, 8, "\x08 \x08"},
      {"backspace", "\x08", 8, 8, "\x08 \x08"},
      {"DEL as the caller's backspace", "\x7f", 127, 127, "\x7f \x7f"},
      {"top bit stripped", "\xE1", 8, 'a', "a"},
      {"stripped to backspace", "\x88", 8, 8, "\x08 \x08"},
      {"ignored keys", "\x00\x03{|}~\x80\x83z"s, 8, 'z', "z"},
  };
  // backspace_char stays on the board between cases, so every case sets it; InputWaiting must be
  // false so no byte leaks into the next case.
  for (const Case& c : cases) {
    board().caller.backspace_char = c.backspace;
    Type(c.typed);
    EXPECT_EQ(GetKey(board(), true), c.key) << c.name;
    EXPECT_EQ(peer().TakeSent(), c.echo) << c.name;
    EXPECT_FALSE(InputWaiting(board())) << c.name;
  }
}

// With no key, WaitForInput gives up after exactly 2000 ms; the typed 'a' arrives 100 ms into the
// next wait, hence 2100.
TEST_F(CallerInput, WaitForInputLastsAboutTwoSeconds) {
  EXPECT_FALSE(WaitForInput(board()));
  EXPECT_EQ(t_.ElapsedMs(), 2000);

  Type("a");
  EXPECT_TRUE(WaitForInput(board()));
  EXPECT_EQ(t_.ElapsedMs(), 2100);

  // Input without a caller does not count.
  peer().SetDcd(false);
  // A byte is there but carrier is gone, so WaitForInput still returns false.
  EXPECT_TRUE(InputWaiting(board()));
  EXPECT_FALSE(WaitForInput(board()));
}

// Both keys arrive in the same event. GetKey returns the local one, throws away the caller's byte
// and echoes 'L' to the caller.
TEST_F(CallerInput, ALocalKeyWinsOverARemoteByteInTheSamePass) {
  Then(100ms, [this] {
    keyboard().PushAscii('L');
    peer().Inject("R");
  });
  EXPECT_EQ(GetKey(board(), true), 'L');
  EXPECT_FALSE(InputWaiting(board())) << "the caller's byte went with it";
  EXPECT_EQ(peer().TakeSent(), "L");
}

// F1 is handled as a console command inside GetKey(board, false), which then keeps waiting and
// returns the caller's 'k'; the toggled chat flag is the only trace of F1.
TEST_F(CallerInput, ASysopFunctionKeyGoesToTheConsoleAndIsNotInput) {
  const bool chat = board().line.chat_available;
  Then(100ms, [this] { keyboard().PushExtended(scan::F(1)); });
  Type("k");
  EXPECT_EQ(GetKey(board(), false), 'k');
  EXPECT_NE(board().line.chat_available, chat);  // F1 toggled it
}

// With a colour screen and chat_line_start set, a key from the caller sends the white sequence.
// The sysop's key sends white followed by red. No key characters are echoed because echo is off.
TEST_F(CallerInput, InChatTheCallersKeysAreWhiteAndTheSysopsRed) {
  board().caller.screen_type = 2;
  board().line.chat_line_start = true;
  Type("c");
  EXPECT_EQ(GetKey(board(), false), 'c');
  EXPECT_EQ(peer().TakeSent(), "\x1b[0;1;37;40m");
  Then(100ms, [this] { keyboard().PushAscii('s'); });
  EXPECT_EQ(GetKey(board(), false), 's');
  EXPECT_EQ(peer().TakeSent(), "\x1b[0;1;37;40m\x1b[0;1;31;40m");
}

// Carrier falls at 10 s and GetKey returns CR within one more two-second wait. Nothing is echoed
// because no caller is left.
TEST_F(CallerInput, CarrierLossAtAKeyWaitGivesCrWithinTwoSeconds) {
  DropCarrier(10s);
  EXPECT_EQ(GetKey(board(), true), '\r');
  EXPECT_GE(t_.ElapsedMs(), 10000);
  EXPECT_LE(t_.ElapsedMs(), 12000);
  EXPECT_EQ(peer().TakeSent(), "");  // nobody to echo to
}

// Each question answers with what was typed before carrier fell. ReadLine returns "ab" (size 2),
// AskKey with nothing typed returns CR, and ReadNumber returns 4, or 0 when nothing was typed.
TEST_F(CallerInput, CarrierLossEndsEveryQuestionWithWhatWasTyped) {
  struct Case {
    const char* name;
    std::string typed;
    std::function<int(Board&)> ask;
    int answer;
  };
  const Case cases[] = {
      {"line", "ab", [](Board& b) { return ReadLine(b, "? ", 20, true).size(); }, 2},
      {"hotkey", "", [](Board& b) { return AskKey(b, "? "); }, '\r'},
      {"number", "4", [](Board& b) { return ReadNumber(b, 99, 1, "? "); }, 4},
      {"no number", "", [](Board& b) { return ReadNumber(b, 99, 1, "? "); }, 0},
  };
  for (const Case& c : cases) {
    // The previous case left carrier down, so each case raises it again.
    peer().SetDcd(true);
    Type(c.typed);
    DropCarrier(1s);
    EXPECT_EQ(c.ask(board()), c.answer) << c.name;
  }
}

// The modem hangs up when DTR drops, and carrier goes with the call.
class ModemHangsUpOnDtr final : public WaitSource {
 public:
  explicit ModemHangsUpOnDtr(testing::TestBoard& t) : t_(t) {}
  void Service(std::span<const pollfd>, Instant now) override {
    if (hung_up_at || t_.peer().dtr()) return;
    t_.peer().SetDcd(false);
    hung_up_at = now;
  }
  // Empty until DTR is first seen low; keeps the first hang-up time.
  std::optional<Instant> hung_up_at;

 private:
  testing::TestBoard& t_;
};

// With no key at all, GetKey ends the call through DTR and returns CR. The expected hang-up lies
// between 362 and 363 seconds, which is 181 × 2 s.
TEST_F(CallerInput, SixQuietMinutesHangUp) {
  board().config.modem_hangup = "ATH0";
  ModemHangsUpOnDtr modem(t_);
  // Attached before GetKey so it is serviced during the waits, and detached before it goes out of
  // scope.
  t_.machine().waiter().Attach(modem);
  const Instant start = t_.clock().Now();
  EXPECT_EQ(GetKey(board(), true), '\r');
  t_.machine().waiter().Detach(modem);
  ASSERT_TRUE(modem.hung_up_at);
  // 181 waits of two seconds without a key.
  EXPECT_GE(*modem.hung_up_at - start, 362s);
  EXPECT_LT(*modem.hung_up_at - start, 363s);
  EXPECT_LT(t_.ElapsedMs(), 363000);
  EXPECT_FALSE(CallerPresent(board()));
}

// A local call with no carrier reaches the same idle limit; GetKey returns CR and local_mode is
// cleared.
TEST_F(CallerInput, SixQuietMinutesEndALocalCallToo) {
  peer().SetDcd(false);
  board().line.local_mode = true;
  EXPECT_EQ(GetKey(board(), false), '\r');
  EXPECT_FALSE(board().line.local_mode);
  EXPECT_GE(t_.ElapsedMs(), 362000);
  EXPECT_LT(t_.ElapsedMs(), 363000);
}

// EditLine builds the line, echoes it (or '*' per character when echo is off) and ends with CR LF.
// A control key is left out of the line and answered with a bell. Without wrap, 72 characters end
// the line, and carried_word still takes the last 30. A blank typed as character 69 ends the line,
// but one typed as character 68 does not. In comment mode the word after the last blank is rubbed
// out and carried: 65 'a' + blank + "bcdefg" leaves six rub-outs. Only 30 characters move, so 39
// 'b's leave 9 on the line.
TEST_F(CallerInput, EditLineBuildsTheLine) {
  const std::string x68(68, 'x');
  const std::string a65(65, 'a');
  const std::string rub_out = "\b \b";
  std::string rub_out_30;
  for (int i = 0; i < 30; ++i)
    rub_out_30 += rub_out;
  struct Case {
    const char* name;
    bool wrap;
    bool echo;
    std::string typed;
    std::string line;
    std::string sent;
    std::string carried;
  };
  const Case cases[] = {
      {"typed line", false, true, "hi there\r", "hi there", "hi there\r\n", ""},
      {"hidden", false, false, "pw\r", "pw", "**\r\n", ""},
      {"backspace", false, true, "abc\bd\r", "abd", "abc\b \bd\r\n", ""},
      {"DEL", false, true, "ab\x7f\r", "a", "ab\b \b\r\n", ""},
      {"backspace on an empty line", false, true, "\bx\r", "x", "x\r\n", ""},
      {"control key", false, true, "a\001b\r", "ab", "a\ab\r\n", ""},
      {"72 characters end the line", false, true, std::string(72, 'x'), std::string(72, 'x'),
       std::string(72, 'x') + "\r\n", std::string(30, 'x')},
      {"a blank past 68 ends the line", false, true, x68 + " ", x68 + " ", x68 + " \r\n", ""},
      {"a blank at 68 does not", false, true, x68.substr(1) + " y\r", x68.substr(1) + " y",
       x68.substr(1) + " y\r\n", ""},
      {"comment mode: a word cut at 72 leaves the line", true, true, a65 + " bcdefg", a65 + " ",
       a65 + " bcdefg" + rub_out + rub_out + rub_out + rub_out + rub_out + rub_out + "\r\n",
       "bcdefg"},
      {"comment mode: only 30 characters of a word move", true, true,
       std::string(32, 'a') + " " + std::string(39, 'b'),
       std::string(32, 'a') + " " + std::string(9, 'b'),
       std::string(32, 'a') + " " + std::string(39, 'b') + rub_out_30 + "\r\n",
       std::string(30, 'b')},
      {"comment mode: a blank ends the line as usual", true, true, x68 + " ", x68 + " ",
       x68 + " \r\n", ""},
  };
  for (const Case& c : cases) {
    // The editor is reset each case so a word carried by one case cannot start the next.
    board().editor = LineEditor{};
    board().editor.wrap_mode = c.wrap;
    Type(c.typed);
    EXPECT_EQ(EditLine(board(), c.echo), c.line) << c.name;
    EXPECT_EQ(peer().TakeSent(), c.sent) << c.name;
    EXPECT_EQ(board().editor.carried_word, c.carried) << c.name;
  }
}

// "bcdefg" is cut at 72 characters and carried, and 'h' and CR go to the next line. The carried
// word is used only when carry_pending is set, which happens here from whether a word was carried.
// The second line echoes "bcdefgh" and both fields are cleared.
TEST_F(CallerInput, InCommentModeTheCutWordStartsTheNextLine) {
  const std::string a65(65, 'a');
  board().editor.wrap_mode = true;
  Type(a65 + " bcdefgh\r");
  EXPECT_EQ(EditLine(board(), true), a65 + " ");
  board().editor.carry_pending = !board().editor.carried_word.empty();
  // Drops the first line's echo so only the second line is checked.
  peer().TakeSent();
  EXPECT_EQ(EditLine(board(), true), "bcdefgh");
  EXPECT_EQ(peer().TakeSent(), "bcdefgh\r\n");
  EXPECT_FALSE(board().editor.carry_pending);
  EXPECT_TRUE(board().editor.carried_word.empty());
}

// The answer stops at the first ';' and is then cut to maxlen: "ABCDEF;G" with maxlen 4 gives
// "ABCD". With maxlen 1, an empty line answers "\r" rather than "".
TEST_F(CallerInput, ReadLineStopsAtTheSemicolonAndCutsToMaxlen) {
  struct Case {
    std::string typed;
    int maxlen;
    std::string answer;
  };
  const Case cases[] = {
      {"A;B\r", 10, "A"},     {"ABCDEF\r", 4, "ABCD"}, {"ABCDEF;G\r", 4, "ABCD"},
      {"AB;CDEF\r", 4, "AB"}, {";x\r", 10, ""},        {"\r", 10, ""},
      {"abc\r", 1, "a"},      {"\r", 1, "\r"},         {"a;b\r", 1, "a"},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(ReadLine(board(), "? ", c.maxlen, true), c.answer) << c.typed << c.maxlen;
  }
  EXPECT_TRUE(board().editor.pending.empty());  // the one-character answer empties it
}

// The prompt goes out before the typed answer. With prompt_bell set, a 91-character prompt is cut
// to its first 80 characters and then followed by a bell.
TEST_F(CallerInput, ReadLineSendsThePromptAndABellWhenTheCallerWantsOne) {
  Type("yes\r");
  EXPECT_EQ(ReadLine(board(), "Continue? ", 10, true), "yes");
  EXPECT_EQ(peer().TakeSent(), "Continue? yes\r\n");

  board().caller.prompt_bell = true;
  Type("\r");
  ReadLine(board(), std::string(90, 'p') + "?", 10, true);
  EXPECT_EQ(peer().TakeSent(), std::string(80, 'p') + "\x07\r\n");
}

// Without hotkeys AskKey reads a line and returns its first character in upper case, or CR for an
// empty line. With hotkeys one key is taken and not shown, and '{' is skipped so '1' is the
// answer. The bell comes before CR LF.
TEST_F(CallerInput, AskKeyGivesOneUpperCaseCharacter) {
  struct Case {
    const char* name;
    bool hotkeys;
    bool bell;
    std::string typed;
    char key;
    std::string sent;
  };
  const Case cases[] = {
      {"typed line", false, false, "abc\r", 'A', "Go? abc\r\n"},
      {"empty line", false, false, "\r", '\r', "Go? \r\n"},
      {"hotkey, not shown", true, false, "y", 'Y', "Go? \r\n"},
      {"hotkey with bell", true, true, "{1", '1', "Go? \x07\r\n"},
  };
  for (const Case& c : cases) {
    board().caller.hotkeys = c.hotkeys;
    board().caller.prompt_bell = c.bell;
    // The sysop's type-ahead is thrown away before a hotkey question.
    if (c.hotkeys) keyboard().PushAscii('n');
    Type(c.typed);
    EXPECT_EQ(AskKey(board(), "Go? "), c.key) << c.name;
    EXPECT_EQ(peer().TakeSent(), c.sent) << c.name;
  }
}

// ReadNumber answers 1 for '*', -1 for '?' and 0 for an empty line. A number above max brings the
// complaint and the prompt again. "12345" is cut to 1234, which is too large, and then the empty
// line gives 0. "-5", "1 2" and "abc" are asked again without a complaint. The maximum is padded
// to four columns: "  99" against "5000".
TEST_F(CallerInput, ReadNumberAnswers) {
  struct Case {
    std::string typed;
    std::int16_t max;
    std::int16_t answer;
    int prompts;
    std::string complaint;  // sent when a number is too large
  };
  const std::string too_large_99 = " Number Too Large:   99 Maximum.\r\n";
  const Case cases[] = {
      {"*\r", 99, 1, 1, ""},
      {"?\r", 99, -1, 1, ""},
      {"\r", 99, 0, 1, ""},
      {"42\r", 99, 42, 1, ""},
      {" 99\r", 99, 99, 1, ""},
      {"0\r", 99, 0, 1, ""},
      {"150\r7\r", 99, 7, 2, too_large_99},
      {"12345\r\r", 99, 0, 2, too_large_99},  // cut to 1234
      {"-5\r3\r", 99, 3, 2, ""},
      {"1 2\rabc\r?\r", 99, -1, 3, ""},
      {"9999\r*\r", 5000, 1, 2, " Number Too Large: 5000 Maximum.\r\n"},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(ReadNumber(board(), c.max, 1, "Number? "), c.answer) << c.typed;
    const std::string sent = peer().TakeSent();
    // Counts every occurrence of the prompt to find how many times it was asked.
    int prompts = 0;
    for (auto at = sent.find("Number? "); at != std::string::npos;
         at = sent.find("Number? ", at + 1)) {
      ++prompts;
    }
    EXPECT_EQ(prompts, c.prompts) << c.typed;
    EXPECT_EQ(sent.find(" Number Too Large:") != std::string::npos, !c.complaint.empty())
        << c.typed;
    if (!c.complaint.empty()) {
      EXPECT_NE(sent.find(c.complaint), std::string::npos) << sent;
    }
  }
}

// Only 'a' to 'z' change; other bytes, including 0xE4, stay as they are, and the result holds at
// most 26 characters, so 30 'q's give 26 'Q's.
TEST(UpperCase, TurnsLettersOnlyAndKeepsTwentySixCharacters) {
  EXPECT_EQ(UpperCase("john smith, 1st {x}"), "JOHN SMITH, 1ST {X}");
  EXPECT_EQ(UpperCase("\344bc"), "\344BC");  // only a to z change
  EXPECT_EQ(UpperCase(std::string(30, 'q')), std::string(26, 'Q'));
  EXPECT_EQ(UpperCase(""), "");
}

}  // namespace
}  // namespace virl
