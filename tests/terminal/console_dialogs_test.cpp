/*
 * Tests the sysop's console dialogs: ReadLocalKey, ReadLocalLine, the F4 access-level box
 * (ChangeAccessLevel), the Alt-T box for extra minutes (AddTime) and ParseMinutes. The sysop's
 * keys come from the local BIOS keyboard through PeerScript, 100 ms apart. Results are read from
 * video memory as characters and attributes by row and column. Some tests fill the screen with a
 * pattern and take a snapshot, to check that the screen under a box is put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "line/serial_port.h"
#include "platform/keyboard.h"
#include "support/peer_script.h"
#include "support/screen_cells.h"
#include "support/test_board.h"
#include "terminal/add_time.h"
#include "terminal/change_access_level.h"
#include "terminal/console_window.h"
#include "terminal/local_keyboard.h"

namespace virl {
namespace {

using namespace std::chrono_literals;

// The sysop at the local keyboard, typing at a human pace.
class ConsoleDialogs : public ::testing::Test {
 protected:
  Board& board() { return t_.board(); }
  VideoMemory& video() { return t_.machine().video(); }
  BiosKeyboard& keyboard() { return t_.machine().keyboard(); }

  void Then(Duration delay, std::function<void()> event) { script_.Then(delay, std::move(event)); }
  // Plain keys, 100 ms apart.
  void Type(std::string_view keys) { script_.SysopTypes(keys); }
  // Pushes an extended key with this scan code 100 ms after the previous event.
  void Press(std::uint8_t scan_code) { script_.SysopKey(100ms, scan_code); }

  std::string Chars(int row, int column, int count) {
    return testing::Chars(video(), row, column, count);
  }
  std::string Attributes(int row, int column, int count) {
    return testing::Attributes(video(), row, column, count);
  }
  void FillWithPattern() { testing::FillWithPattern(video()); }
  std::vector<std::uint8_t> Snapshot() { return testing::Snapshot(video()); }

  testing::TestBoard t_;
  testing::PeerScript script_{t_};
};

using testing::Repeat;

// An ASCII key is returned as itself. An extended key gives 0 on one call and its scan code on the
// next, both from one press, so the clock stands at 3500.
TEST_F(ConsoleDialogs, ReadLocalKeyWaitsOnTheClockForAKey) {
  Then(3s, [this] { keyboard().PushAscii('k'); });
  EXPECT_EQ(ReadLocalKey(board()), 'k');
  EXPECT_EQ(t_.ElapsedMs(), 3000);

  Then(500ms, [this] { keyboard().PushExtended(scan::F(10)); });
  EXPECT_EQ(ReadLocalKey(board()), 0);
  EXPECT_EQ(ReadLocalKey(board()), scan::F(10));
  EXPECT_EQ(t_.ElapsedMs(), 3500);
}

// The caller hangs up at 1 s, but ReadLocalKey keeps waiting until the sysop's key at 5 s.
TEST_F(ConsoleDialogs, ReadLocalKeyKeepsWaitingForTheSysopWhenTheCallerHangsUp) {
  t_.CallerOnLine();
  Then(1s, [this] { t_.peer().SetDcd(false); });
  Then(4s, [this] { keyboard().PushAscii('7'); });
  EXPECT_EQ(ReadLocalKey(board()), '7');
  EXPECT_EQ(t_.ElapsedMs(), 5000);
  ClosePort(board());
}

// ReadLocalLine echoes on the console transcript and rubs out with "\b \b"; a backspace on an
// empty line does nothing. Extended and control keys are skipped, and F1 is not acted on. Up to 79
// characters are kept, and extra keys are dropped unechoed.
TEST_F(ConsoleDialogs, ReadLocalLineEditsAndEchoesOnTheConsole) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    std::string line;
    std::string echo;
  };
  const Case cases[] = {
      {"plain", [this] { Type("12\r"); }, "12", "12\r\n"},
      {"backspace", [this] { Type("15\b0\r"); }, "10", "15\b \b0\r\n"},
      {"backspace on nothing", [this] { Type("\b\b7\r"); }, "7", "7\r\n"},
      {"extended and control keys ignored",
       [this] {
         Type("4");
         Press(scan::F(1));
         Type(
             "\x01\x1b"
             "2\r");
       },
       "42", "42\r\n"},
      {"79 at most", [this] { Type(std::string(85, 'a') + "\r"); }, std::string(79, 'a'),
       std::string(79, 'a') + "\r\n"},
  };
  for (const Case& c : cases) {
    // Only the console output of this case is compared.
    const std::size_t before = t_.Transcript().size();
    const bool chat = board().line.chat_available;
    c.keys();
    EXPECT_EQ(ReadLocalLine(board()), c.line) << c.name;
    EXPECT_EQ(t_.Transcript().substr(before), c.echo) << c.name;
    EXPECT_EQ(board().line.chat_available, chat) << c.name << ": no console key acted";
  }
}

// A digit sets the level at once; the confirmation box stays on rows 2 to 4 with its message in
// attribute 14. Only the key's 100 ms passes, with no pause.
TEST_F(ConsoleDialogs, ADigitAtF4SetsTheLevelAndTheBoxStays) {
  board().caller.access_level = 2;
  Type("5");
  ChangeAccessLevel(board());
  EXPECT_EQ(board().caller.access_level, 5);
  EXPECT_EQ(Chars(2, 2, 39), "\xC9" + Repeat(0xCD, 37) + "\xBB");
  EXPECT_EQ(Chars(3, 2, 39), "\xBA The New Access Level Is:  5" + std::string(9, ' ') + "\xBA");
  EXPECT_EQ(Attributes(3, 4, 27), Repeat(14, 27));
  EXPECT_EQ(Chars(4, 2, 39), "\xC8" + Repeat(0xCD, 37) + "\xBC");
  EXPECT_EQ(t_.ElapsedMs(), 100) << "no pause after a digit";
}

// The prompt is read at 1 s, while ChangeAccessLevel is still waiting, before the '0' is pushed.
TEST_F(ConsoleDialogs, F4AsksInWhiteUntilAKeyComes) {
  std::string asked;
  std::string attributes;
  Then(1s, [&] {
    asked = Chars(3, 4, 25);
    attributes = Attributes(3, 4, 25);
    keyboard().PushAscii('0');
  });
  ChangeAccessLevel(board());
  EXPECT_EQ(asked, "New Access For User (0-9)");
  EXPECT_EQ(attributes, Repeat(15, 25));
  EXPECT_EQ(board().caller.access_level, 0);
}

// A key that is not an ASCII digit shows the refusal, leaves the level alone, waits 2 s, restores
// the screen and discards the type-ahead.
TEST_F(ConsoleDialogs, AnythingButADigitAtF4ChangesNothingForTwoSeconds) {
  // Each key comes with two more typed right behind it, which are thrown away.
  struct Case {
    const char* name;
    PcKey key;
  };
  const Case cases[] = {
      {"a letter", {'x', 0}},
      {"an extended key whose scan code reads as a digit", {0, scan::kAltN}},  // 0x31, '1'
      {"a function key", {0, scan::F(4)}},
  };
  for (const Case& c : cases) {
    FillWithPattern();
    const auto before = Snapshot();
    board().caller.access_level = 3;
    const long long start = t_.ElapsedMs();
    // c is captured by reference; it stays valid because ChangeAccessLevel runs the event within
    // this iteration.
    Then(100ms, [this, &c] {
      keyboard().Push(c.key);
      keyboard().PushAscii('9');
      keyboard().PushAscii('9');
    });
    std::string shown;
    Then(1s, [&] { shown = Chars(3, 4, 27); });
    ChangeAccessLevel(board());
    EXPECT_EQ(board().caller.access_level, 3) << c.name;
    EXPECT_EQ(shown, "Entry Was Not 0-9/No Change") << c.name;
    EXPECT_EQ(t_.ElapsedMs() - start, 100 + 2000) << c.name;
    EXPECT_EQ(Snapshot(), before) << c.name << ": the screen under the box is back";
    EXPECT_FALSE(keyboard().KeyWaiting()) << c.name;
  }
}

// The typed minutes are echoed where the caller's output stands, not inside the box; the box on
// rows 1 to 3 stays and its prompt is in attribute 15.
TEST_F(ConsoleDialogs, AltTAsksForMinutesInABoxThatStays) {
  video().SetCursor(9, 0);  // where the caller's output stands
  Type("10\r");
  AddTime(board());
  EXPECT_EQ(board().caller.added_minutes, 10);
  EXPECT_EQ(Chars(10, 1, 3), "10 ") << "typed at the cursor, not in the box";
  EXPECT_EQ(video().cursor_row(), 10);
  EXPECT_EQ(Chars(1, 1, 24), "\xC9" + Repeat(0xCD, 22) + "\xBB");
  EXPECT_EQ(Chars(2, 1, 24), "\xBA How much more time?  \xBA");
  EXPECT_EQ(Attributes(2, 3, 20), Repeat(15, 20));
  EXPECT_EQ(Chars(3, 1, 24), "\xC8" + Repeat(0xCD, 22) + "\xBC");
}

// Each grant replaces added_minutes rather than adding to it. Text that is not a number, an empty
// line and a negative number all give 0. The third backspace in "30\b\b\b" falls on an empty line.
TEST_F(ConsoleDialogs, EachAltTReplacesTheLastGrant) {
  struct Step {
    std::string typed;
    std::uint16_t minutes;
  };
  const Step steps[] = {
      {"10\r", 10}, {"5\r", 5}, {"abc\r", 0}, {"30\b\b\b45\r", 45}, {"\r", 0}, {"-5\r", 0},
  };
  for (const Step& s : steps) {
    Type(s.typed);
    AddTime(board());
    EXPECT_EQ(board().caller.added_minutes, s.minutes) << s.typed;
  }
}

// ParseMinutes allows blanks around the number, a leading '+', leading zeros and "-0". It refuses
// empty or blank text, a sign alone, a negative value, anything above 65535, and embedded blanks
// or letters.
TEST(ParseMinutes, TakesAWholeNonNegativeSixteenBitNumber) {
  struct Case {
    std::string text;
    std::optional<std::uint16_t> minutes;
  };
  const Case cases[] = {
      {"42", 42},       {"  42", 42},        {"42  ", 42}, {"+7", 7},   {"0", 0},    {"-0", 0},
      {"65535", 65535}, {"007", 7},          {"", {}},     {"  ", {}},  {"+", {}},   {"-5", {}},
      {"65536", {}},    {"99999999999", {}}, {"1 2", {}},  {"12a", {}}, {"abc", {}}, {"- 5", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseMinutes(c.text), c.minutes) << '"' << c.text << '"';
}

}  // namespace
}  // namespace virl
