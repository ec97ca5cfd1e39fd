/*
 * Tests the routines that send text to the caller: SendText, SendLine, blank lines, colours,
 * screen clears, printer echo, keyboard flush and CallerPresent. Each test checks up to three
 * outputs: the bytes the peer received, the local screen as read from video memory, and the
 * printer file LPT1.TXT in the board's scratch folder. The fixture brings a caller with carrier on
 * line first and closes the port at the end.
 */
#include "terminal/caller_output.h"

#include <gtest/gtest.h>

#include <string>

#include "line/serial_port.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "terminal/caller_input.h"

namespace virl {
namespace {

using namespace std::chrono_literals;

// A caller on COM1 with carrier; the printer file lands in the board's scratch folder.
class CallerOutput : public ::testing::Test {
 protected:
  CallerOutput() { t_.CallerOnLine(); }
  ~CallerOutput() override { ClosePort(board()); }

  Board& board() { return t_.board(); }
  PeerLine& peer() { return t_.peer(); }
  // As the expectations show, each text row reads as a line ending in '\n', and a cleared screen
  // reads as "".
  std::string Screen() { return ScreenText(t_.machine().video()); }
  std::string Printed() { return t_.directory().Read("LPT1.TXT"); }

  testing::TestBoard t_;
};

TEST_F(CallerOutput, ALineGoesDownTheLineAndOntoTheLocalScreen) {
  SendText(board(), "Hello, ");
  SendLine(board(), "caller");
  SendText(board(), "next");
  EXPECT_EQ(peer().TakeSent(), "Hello, caller\r\nnext");
  EXPECT_EQ(Screen(), "Hello, caller\nnext\n");
}

// A linefeed_char of 0 sends a NUL after CR; the length-3 string keeps that NUL in the comparison.
TEST_F(CallerOutput, TheLineFeedByteIsTheCallersOwn) {
  board().caller.linefeed_char = 0;
  SendLine(board(), "x");
  EXPECT_EQ(peer().TakeSent(), std::string("x\r\0", 3));
}

// Each call is cut to 80 characters, so 100 + 100 characters arrive as 160 followed by CR LF.
TEST_F(CallerOutput, TextIsCutToEightyCharacters) {
  const std::string long_text(100, 'z');
  SendText(board(), long_text);
  SendLine(board(), long_text);
  EXPECT_EQ(peer().TakeSent(), std::string(160, 'z') + "\r\n");
}

// In a local call nothing goes down the line, but the screen shows everything. SetColor 'G' gives
// the next character attribute 0x0A, and SendLine still consumes the stray byte.
TEST_F(CallerOutput, ALocalCallShowsEverythingAndSendsNothing) {
  board().line.local_mode = true;
  peer().Inject("X");  // a stray modem response
  ASSERT_TRUE(RemoteCharWaiting(board()));
  SendLine(board(), "Local line");
  SetColor(board(), 'G');
  SendText(board(), "green");
  EXPECT_EQ(peer().TakeSent(), "");
  EXPECT_EQ(Screen(), "Local line\ngreen\n");
  EXPECT_EQ(t_.machine().video().AttributeAt(1, 0), 0x0A);  // bright green on black
  EXPECT_FALSE(RemoteCharWaiting(board())) << "SendLine takes the stray byte";
}

// Output takes only one waiting key, 'a', and leaves 'b' for the next GetKey.
TEST_F(CallerOutput, AKeyTypedDuringOutputIsTakenAway) {
  peer().Inject("ab");
  SendText(board(), "Menu");
  EXPECT_EQ(peer().TakeSent(), "Menu");
  // Only the first key went; the second is still there for the prompt.
  EXPECT_EQ(GetKey(board(), false), 'b');
  EXPECT_FALSE(InputWaiting(board()));
}

// A waiting '{' holds the output until 'k' arrives 5 s later, and both bytes are gone afterwards.
TEST_F(CallerOutput, AWaitingKeyOutsideTheAcceptedSetHoldsOutputUntilAnAcceptedOne) {
  peer().Inject("{");
  t_.schedule().At(t_.clock().Now() + 5s, [this] { peer().Inject("k"); });
  SendText(board(), "Menu");
  EXPECT_EQ(peer().TakeSent(), "Menu");
  EXPECT_GE(t_.ElapsedMs(), 5000);
  EXPECT_FALSE(InputWaiting(board()));
}

// With neither carrier nor a local call, nothing is sent and nothing is shown.
TEST_F(CallerOutput, AfterCarrierLossNothingIsSentOrShown) {
  peer().SetDcd(false);
  SendLine(board(), "gone");
  EXPECT_EQ(peer().TakeSent(), "");
  EXPECT_EQ(Screen(), "");
}

// Each blank line is a space and CR LF; zero and negative counts send nothing.
TEST_F(CallerOutput, BlankLinesHoldOneBlankEach) {
  struct Case {
    int count;
    std::string sent;
  };
  for (const Case& c : {Case{3, " \r\n \r\n \r\n"}, Case{1, " \r\n"}, Case{0, ""}, Case{-2, ""}}) {
    SendBlankLines(board(), c.count);
    EXPECT_EQ(peer().TakeSent(), c.sent) << c.count;
  }
}

// ClearCallerScreen sends the caller's clear code and CR, clears the local screen and puts the
// cursor at row 0, column 0. Carrier is not checked, so the case without carrier still sends. A
// local call sends nothing, and an empty code sends only CR.
TEST_F(CallerOutput, ClearingSendsTheClearCodeAndCrToTheCallerOnly) {
  struct Case {
    const char* code;
    bool local;
    bool carrier;
    std::string sent;
  };
  const Case cases[] = {
      {"\x0c", false, true, "\x0c\r"}, {"\x1b[2J\x1b[H", false, true, "\x1b[2J\x1b[H\r"},
      {"", false, true, "\r"},         {"\x0c", false, false, "\x0c\r"},  // carrier is not asked
      {"\x0c", true, false, ""},
  };
  for (const Case& c : cases) {
    board().caller.clear_screen_code = std::string_view(c.code);
    board().line.local_mode = c.local;
    peer().SetDcd(c.carrier);
    // Text is written first so that an empty screen afterwards proves the clear.
    t_.machine().console().Write("old screen");
    ClearCallerScreen(board(), false);
    EXPECT_EQ(peer().TakeSent(), c.sent) << c.code;
    EXPECT_EQ(Screen(), "");
    EXPECT_EQ(t_.machine().video().cursor_row(), 0);
    EXPECT_EQ(t_.machine().video().cursor_column(), 0);
  }
}

// The status window with the caller's name appears only when the clear asks for it and
// sysop_window is on; the cursor stays at row 0, and a later plain clear removes it.
TEST_F(CallerOutput, AClearDrawsTheStatusWindowOnlyWhenAskedAndSwitchedOn) {
  board().caller.name = "GRACE HOPPER";
  board().line.sysop_window = false;
  ClearCallerScreen(board(), true);
  EXPECT_EQ(Screen(), "");

  board().line.sysop_window = true;  // F3: shows at the next clear
  ClearCallerScreen(board(), true);
  EXPECT_NE(Screen().find(" NAME: GRACE HOPPER"), std::string::npos) << Screen();
  EXPECT_EQ(t_.machine().video().cursor_row(), 0);

  ClearCallerScreen(board(), false);
  EXPECT_EQ(Screen(), "");
}

// Only complete lines go to the printer: SendText output is skipped, lines and blank lines are
// written with CR LF, and nothing is printed once printer_echo is off.
TEST_F(CallerOutput, ThePrinterGetsWholeLinesOnly) {
  board().line.printer_echo = true;
  SendText(board(), "not printed");
  SendLine(board(), "printed");
  SendBlankLines(board(), 2);
  board().line.printer_echo = false;
  SendLine(board(), "echo is off");
  EXPECT_EQ(Printed(), "printed\r\n \r\n \r\n");
}

// Upper-case R, G, Y, B, P, C and W send a bright-on-black sequence and set the local attribute. A
// lower-case or unknown letter sends nothing and leaves the previous attribute (0x0F after 'W').
// Each '#' moves the cursor one column, hence column++.
TEST_F(CallerOutput, ColoursAreBrightOnBlackSequences) {
  struct Case {
    char letter;
    std::string sent;
    std::uint8_t attribute;  // of the next character on the local screen
  };
  const Case cases[] = {
      {'R', "\x1b[0;1;31;40m", 0x0C},
      {'G', "\x1b[0;1;32;40m", 0x0A},
      {'Y', "\x1b[0;1;33;40m", 0x0E},
      {'B', "\x1b[0;1;34;40m", 0x09},
      {'P', "\x1b[0;1;35;40m", 0x0D},
      {'C', "\x1b[0;1;36;40m", 0x0B},
      {'W', "\x1b[0;1;37;40m", 0x0F},
      {'r', "", 0x0F},
      {'X', "", 0x0F},
  };
  int column = 0;
  for (const Case& c : cases) {
    SetColor(board(), c.letter);
    EXPECT_EQ(peer().TakeSent(), c.sent) << c.letter;
    LocalDisplayChar(board(), '#');
    EXPECT_EQ(t_.machine().video().AttributeAt(0, column++), c.attribute) << c.letter;
  }
}

// FlushKeyboard empties the BIOS buffer of plain and extended keys; SendLine flushes it too.
TEST_F(CallerOutput, FlushKeyboardDropsTheSysopsTypeAhead) {
  t_.machine().keyboard().PushAscii('a');
  t_.machine().keyboard().PushExtended(scan::F(1));
  FlushKeyboard(board());
  EXPECT_FALSE(t_.machine().keyboard().KeyWaiting());
  // So does every line sent.
  t_.machine().keyboard().PushAscii('b');
  SendLine(board(), "");
  EXPECT_FALSE(t_.machine().keyboard().KeyWaiting());
}

// A caller counts as present with carrier, or in a local call even without carrier.
TEST_F(CallerOutput, ACallerIsPresentWithCarrierOrInALocalCall) {
  EXPECT_TRUE(CallerPresent(board()));
  peer().SetDcd(false);
  EXPECT_FALSE(CallerPresent(board()));
  board().line.local_mode = true;
  EXPECT_TRUE(CallerPresent(board()));
}

}  // namespace
}  // namespace virl
