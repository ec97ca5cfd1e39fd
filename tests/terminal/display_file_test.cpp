/*
 * Drives the two caller-facing file displays against a scripted peer on COM1 and checks the exact
 * bytes the line carries. ShowDisplayFile sends a menu or art file as it stands, picking the .ASC
 * or .ANS version by the caller's screen type; TypeTextFile sends a text file line by line,
 * keeping lines by their first character, and pauses every sixteen lines unless asked to run on.
 * The fixture puts the board in its own folder with display files under MENUS and schedules the
 * caller's keys on virtual time through the PeerScript, while AfterSent counts bytes as they leave
 * to fire an event partway through a display. Other tests cover the sysop's keys, lost carrier,
 * missing files and long paths.
 */
#include "terminal/display_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "line/serial_port.h"
#include "terminal/caller_input.h"
#include "support/peer_script.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace virl {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr std::string_view kClear = "\x0c\r";  // the caller's clear code, then CR
// The blank line that follows each text file and goes before every prompt.
constexpr std::string_view kBlank = " \r\n";
constexpr std::string_view kPagePrompt = "Press Enter To Continue OR (Q) = QUIT -> \r\n";
constexpr std::string_view kClosingPrompt = "Press Enter To Continue \r\n";
// ANSI select-graphic-rendition sequences: reset, bold, cyan or yellow foreground on a black
// background; a colour-ASCII caller gets the cyan one before a file and the yellow one before the
// closing prompt.
constexpr std::string_view kCyan = "\x1b[0;1;36;40m";
constexpr std::string_view kYellow = "\x1b[0;1;33;40m";
// After carrier drops, at most this many queued bytes can still follow, which bounds the length of
// the prefix in the lost-carrier tests.
constexpr std::size_t kTransmitRing = 2048;  // as the test board opens COM1

// `count` lines "<prefix>NN" ending in CR LF, numbered from `first`.
std::string Numbered(std::string_view prefix, int count, int first = 1) {
  std::string text;
  for (int i = first; i < first + count; ++i)
    text += std::string(prefix) + std::to_string(i) + "\r\n";
  return text;
}

// Bytes of every value but NUL and Ctrl-Z, long enough to need several buffer loads and to
// keep a 2400 bit/s line busy for about 25 seconds.
std::string Art() {
  // Escape sequences and three styles of line ending start the text, so any rewriting of an ending
  // would show in the comparison.
  std::string art = "\x1b[2J\x1b[1;31mRED\r\nbare LF\nCR only\r";
  while (art.size() < 6000) {
    // Each pass adds the 254 bytes 1 to 255 without Ctrl-Z, which would end the display; from the
    // 32 opening bytes, 24 passes give 6128 bytes.
    for (int b = 1; b < 256; ++b)
      if (b != 0x1A) art.push_back(static_cast<char>(b));
  }
  return art;
}

// A caller on COM1 with carrier and hotkeys; the board runs in its own folder, display files
// in MENUS.
class DisplayFiles : public ::testing::Test {
 protected:
  DisplayFiles() {
    t_.CallerOnLine();
    board().config.menu_path = "MENUS\\";
    // This code followed by CR is kClear, the start of each display that clears the screen.
    board().caller.clear_screen_code = "\x0c";
  }
  ~DisplayFiles() override { ClosePort(board()); }

  Board& board() { return t_.board(); }
  PeerLine& peer() { return t_.peer(); }
  BiosKeyboard& keyboard() { return t_.machine().keyboard(); }
  void Write(std::string_view name, std::string_view bytes) { t_.directory().Write(name, bytes); }

  void Then(Duration delay, std::function<void()> event) { script_.Then(delay, std::move(event)); }
  // The caller answers prompts a second apart, long after each prompt has gone out.
  void Answer(std::string_view keys) {
    for (const char c : keys)
      Then(1s, [this, c] { peer().InjectByte(static_cast<std::uint8_t>(c)); });
  }

  // Runs `event` once the line has carried `count` bytes.
  void AfterSent(std::size_t count, std::function<void()> event) {
    // The handler replaces any earlier one; sent_count_ counts every byte from the start of the
    // test and fires the event only as the count-th byte leaves, never again.
    peer().set_on_send([this, count, event = std::move(event)](std::uint8_t) {
      if (++sent_count_ == count) event();
    });
  }

  testing::TestBoard t_;
  std::size_t sent_count_ = 0;
  // Members are built in declaration order, so t_ exists before its directory is made the current
  // folder, and the script is built last.
  testing::CurrentDirectory in_board_{t_.directory().path()};
  testing::PeerScript script_{t_};
};

TEST_F(DisplayFiles, TheScreenTypeChoosesTheVersionAndColourAsciiGetsItsColourFirst) {
  Write("MENUS/MENU.ASC", "ascii\r\n");
  Write("MENUS/MENU.ANS", "\x1b[33mansi\r\n");
  struct Case {
    std::uint8_t screen_type;
    char colour;
    std::string sent;
  };
  // Screen type 1 gets MENU.ASC and type 2 MENU.ANS; type 3 also gets MENU.ASC, preceded by the
  // cyan sequence when the colour argument is 'C' and by nothing when it is 'X'.
  const Case cases[] = {
      {1, 'C', std::string(kClear) + "ascii\r\n"},
      {2, 'C', std::string(kClear) + "\x1b[33mansi\r\n"},
      {3, 'C', std::string(kCyan) + std::string(kClear) + "ascii\r\n"},
      {3, 'X', std::string(kClear) + "ascii\r\n"},
  };
  for (const Case& c : cases) {
    board().caller.screen_type = c.screen_type;
    ShowDisplayFile(board(), "MENU", c.colour, false);
    EXPECT_EQ(peer().TakeSent(), c.sent) << int{c.screen_type} << c.colour;
  }
}

TEST_F(DisplayFiles, AnAnsiCallerWithOnlyTheAsciiVersionGetsANoticeAndNoPrompt) {
  Write("MENUS/MENU.ASC", "ascii\r\n");
  board().caller.screen_type = 2;
  // Although a pause was asked for, the ANSI caller gets only the notice naming the missing
  // version: no clear code and no prompt.
  ShowDisplayFile(board(), "MENU", 'Y', true);
  EXPECT_EQ(peer().TakeSent(), "MENU.ANS Non-existent\r\n");
  // The notice is held on screen for 3 to 3.5 seconds of virtual time.
  EXPECT_GE(t_.ElapsedMs(), 3000);
  EXPECT_LT(t_.ElapsedMs(), 3500);
}

TEST_F(DisplayFiles, ADisplayFileGoesOutByteForByte) {
  // A line-feed character of 0 would show in the output if the display file went through line
  // handling.
  board().caller.linefeed_char = 0;  // never used for a display file
  struct Case {
    const char* name;
    std::string file;
    std::string sent;
  };
  const Case cases[] = {
      {"ANSI art with every byte value", Art(), Art()},
      {"Ctrl-Z ends the text", "art\r\n\x1aSAUCE00", "art\r\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    Write("MENUS/ART.ASC", c.file);
    ShowDisplayFile(board(), "ART", 'W', false);
    // Each case, even the empty file, starts with the clear code.
    EXPECT_EQ(peer().TakeSent(), std::string(kClear) + c.sent) << c.name;
  }
}

TEST_F(DisplayFiles, DosNamesFindTheFileWhateverItsCase) {
  // The folder and file are written in lower and mixed case, yet the upper-case name
  // MENUS\MENU.ASC finds them.
  Write("menus/Menu.asc", "found\r\n");
  ShowDisplayFile(board(), "MENU", 'W', false);
  EXPECT_EQ(peer().TakeSent(), std::string(kClear) + "found\r\n");
}

TEST_F(DisplayFiles, ALocalCallShowsTheFileOnTheLocalScreenOnly) {
  Write("MENUS/MENU.ASC", "local menu\r\n");
  // In local mode the file reaches only the transcript of the local screen, and nothing goes down
  // the line.
  board().line.local_mode = true;
  ShowDisplayFile(board(), "MENU", 'W', false);
  EXPECT_EQ(peer().TakeSent(), "");
  EXPECT_NE(t_.Transcript().find("local menu"), std::string::npos);
}

TEST_F(DisplayFiles, APausedDisplayEndsWithTheYellowPromptForColourScreens) {
  Write("MENUS/NEWS.ASC", "news\r\n");
  struct Case {
    std::uint8_t screen_type;
    std::string sent;
  };
  const Case cases[] = {
      {1, std::string(kClear) + "news\r\n" + std::string(kBlank) + std::string(kClosingPrompt)},
      {3, std::string(kCyan) + std::string(kClear) + "news\r\n" + std::string(kBlank) +
              std::string(kYellow) + std::string(kClosingPrompt)},
  };
  for (const Case& c : cases) {
    board().caller.screen_type = c.screen_type;
    Answer("x");  // any key will do
    ShowDisplayFile(board(), "NEWS", 'C', true);
    EXPECT_EQ(peer().TakeSent(), c.sent) << int{c.screen_type};
    // An empty schedule shows the scripted key was reached, so the display waited for it before
    // returning.
    EXPECT_TRUE(t_.schedule().empty());
  }
}

TEST_F(DisplayFiles, TheSysopsFunctionKeyActsDuringADisplayAndOtherKeysAreLost) {
  Write("MENUS/ART.ASC", Art());
  const bool chat = board().line.chat_available;
  // After 3000 bytes the sysop types a plain key and then F1: F1 changes chat_available, the plain
  // key is thrown away, and the art still goes out unchanged.
  AfterSent(3000, [this] {
    keyboard().PushAscii('x');
    keyboard().PushExtended(scan::F(1));
  });
  ShowDisplayFile(board(), "ART", 'W', false);
  EXPECT_NE(board().line.chat_available, chat);
  EXPECT_FALSE(keyboard().KeyWaiting());
  EXPECT_TRUE(peer().TakeSent() == std::string(kClear) + Art()) << "sent as it stands";
}

TEST_F(DisplayFiles, TheCallersKeysWaitUntilTheDisplayIsOver) {
  Write("MENUS/ART.ASC", Art());
  // The caller's key arrives partway through and is left unread, waiting for the next input call.
  AfterSent(3000, [this] { peer().Inject("k"); });
  ShowDisplayFile(board(), "ART", 'W', false);
  EXPECT_TRUE(peer().TakeSent() == std::string(kClear) + Art()) << "sent as it stands";
  EXPECT_TRUE(RemoteCharWaiting(board()));
}

TEST_F(DisplayFiles, ALostCarrierStopsADisplayFileWithoutItsPrompt) {
  Write("MENUS/ART.ASC", Art());
  AfterSent(3000, [this] { peer().SetDcd(false); });
  // The pause argument is true, yet once carrier is gone no closing prompt is sent.
  ShowDisplayFile(board(), "ART", 'W', true);
  const std::string sent = peer().TakeSent();
  const std::string all = std::string(kClear) + Art();
  // Only what was already queued for the line follows the byte at which carrier went.
  EXPECT_LT(sent.size(), 3000 + kTransmitRing);
  EXPECT_TRUE(sent == all.substr(0, sent.size())) << "a prefix, and no prompt";
}

TEST_F(DisplayFiles, TheFilterModesChooseLinesByTheirFirstCharacter) {
  Write("LOG.TXT", "*call\r\n.comment\r\n_event\r\nplain\r\n\r\n *indented\r\n*call two\r\n");
  board().text_display.no_closing_prompt = true;
  struct Case {
    char mode;
    std::string lines;
  };
  // A line is kept by its very first character: '*' for calls, '.' for comments and '_' for
  // events, so the indented line and the empty line appear only when every line is shown.
  const Case cases[] = {
      {kEveryLine, "*call\r\n.comment\r\n_event\r\nplain\r\n\r\n *indented\r\n*call two\r\n"},
      {kCallLines, "*call\r\n*call two\r\n"},
      {kCommentLines, ".comment\r\n"},
      {kEventLines, "_event\r\n"},
  };
  for (const Case& c : cases) {
    TypeTextFile(board(), "LOG.TXT", true, c.mode);
    EXPECT_EQ(peer().TakeSent(), c.lines + std::string(kBlank)) << c.mode;
  }
}

TEST_F(DisplayFiles, LinesEndInCrLfOrLfAndOnlyTheirFirstEightyCharactersCount) {
  board().text_display.no_closing_prompt = true;
  const std::string wide(80, 'w');
  struct Case {
    const char* name;
    std::string file;
    std::string lines;
  };
  // A bare LF ending goes out as CR LF and an unended last line gets one; a line longer than 80
  // characters keeps its first 80 and the rest up to its ending is dropped.
  const Case cases[] = {
      {"CR LF and LF", "one\r\ntwo\nthree\r\n", "one\r\ntwo\r\nthree\r\n"},
      {"last line unended", "one\r\ntwo", "one\r\ntwo\r\n"},
      {"empty lines", "\r\n\n", "\r\n\r\n"},
      {"long line cut", wide + "cut off\r\nnext\r\n", wide + "\r\nnext\r\n"},
      {"long line ending in LF", wide + "cut off\nnext", wide + "\r\nnext\r\n"},
      {"Ctrl-Z ends the text", "one\r\n\x1atrailer\r\n", "one\r\n"},
  };
  for (const Case& c : cases) {
    Write("TEXT.TXT", c.file);
    TypeTextFile(board(), "TEXT.TXT", true, kEveryLine);
    EXPECT_EQ(peer().TakeSent(), c.lines + std::string(kBlank)) << c.name;
  }
}

TEST_F(DisplayFiles, CallLinesFillAPageHoweverManyOtherLinesLieBetween) {
  std::string log;
  for (int i = 1; i <= 20; ++i)
    log += "*call " + std::to_string(i) + "\r\n" + Numbered(".other ", 7) + Numbered("_e", 3);
  Write("BOARDREC.BBS", log);
  // Two Enters: one for the page prompt after sixteen lines and one for the closing prompt.
  Answer("\r\r");
  TypeTextFile(board(), "BOARDREC.BBS", false, kCallLines);
  // Only the lines shown count towards a page, so calls 1 to 16 fill it although 160 other lines
  // lie among them; the page prompt is answered by a clear and calls 17 to 20.
  EXPECT_EQ(peer().TakeSent(), Numbered("*call ", 16) + std::string(kBlank) +
                                   std::string(kPagePrompt) + std::string(kClear) +
                                   Numbered("*call ", 4, 17) + std::string(kBlank) +
                                   std::string(kClosingPrompt));
  EXPECT_TRUE(t_.schedule().empty());
}

TEST_F(DisplayFiles, AFileEndingAtAPageBoundaryEndsWithTheClosingPromptAfterEnter) {
  Write("BULL1.TXT", Numbered("line ", 16));
  Answer("\r\r");
  TypeTextFile(board(), "BULL1.TXT", false, kEveryLine);
  // A file of exactly sixteen lines still ends its page with the page prompt; after Enter the next
  // page is empty, then come the blank line and the closing prompt.
  EXPECT_EQ(peer().TakeSent(), Numbered("line ", 16) + std::string(kBlank) +
                                   std::string(kPagePrompt) + std::string(kClear) +
                                   std::string(kBlank) + std::string(kClosingPrompt));
  EXPECT_TRUE(t_.schedule().empty());
}

TEST_F(DisplayFiles, QuitAtThePagePromptEndsWithoutTheClosingPromptAndOtherKeysAskAgain) {
  Write("BULL1.TXT", Numbered("line ", 40));
  // The 'x' only repeats the page prompt; the 'q' quits, after which a blank line goes out and no
  // closing prompt.
  Answer("xq");
  TypeTextFile(board(), "BULL1.TXT", false, kEveryLine);
  EXPECT_EQ(peer().TakeSent(), Numbered("line ", 16) + std::string(kBlank) +
                                   std::string(kPagePrompt) + std::string(kPagePrompt) +
                                   std::string(kBlank));
  EXPECT_TRUE(t_.schedule().empty());
}

TEST_F(DisplayFiles, AContinuousDisplayNeverStopsAndMayEndWithoutAPrompt) {
  Write("BULL1.TXT", Numbered("line ", 300));  // several buffer loads
  struct Case {
    bool no_closing_prompt;
    std::string keys;
    std::string ending;
  };
  const Case cases[] = {
      {false, "\r", std::string(kBlank) + std::string(kClosingPrompt)},
      {true, "", std::string(kBlank)},
  };
  for (const Case& c : cases) {
    board().text_display.no_closing_prompt = c.no_closing_prompt;
    // With the closing prompt wanted, one Enter answers it; without it, no key is needed and the
    // 300 lines end with only the blank line.
    Answer(c.keys);
    TypeTextFile(board(), "BULL1.TXT", true, kEveryLine);
    EXPECT_EQ(peer().TakeSent(), Numbered("line ", 300) + c.ending) << c.no_closing_prompt;
    // The call leaves the setting as the test set it.
    EXPECT_EQ(board().text_display.no_closing_prompt, c.no_closing_prompt);
  }
}

TEST_F(DisplayFiles, KeysPastedWhileALongTextGoesOutAreTakenAwayOnePerLine) {
  // The caller pastes six keys as the text starts; the line is slow to take the text (the
  // far end holds it for 300 ms), so the keys come in at the line's pace while lines are
  // still being sent, and each line sent takes one waiting key away, as the board does.
  Write("BULL1.TXT", Numbered("line ", 300));
  board().text_display.no_closing_prompt = true;
  // The far end refuses the text for its first 300 ms, so the pasted keys are all on the line
  // before the lines go out.
  peer().SetAccepting(false);
  t_.schedule().At(t_.clock().Now() + 300ms, [this] { peer().SetAccepting(true); });
  peer().Inject("abcdef");
  TypeTextFile(board(), "BULL1.TXT", true, kEveryLine);
  EXPECT_EQ(peer().TakeSent(), Numbered("line ", 300) + std::string(kBlank)) << "nothing lost";
  EXPECT_GE(t_.ElapsedMs(), 300);
  EXPECT_EQ(peer().pending_receive(), 0u);
  EXPECT_FALSE(InputWaiting(board())) << "every pasted key was taken away";
}

TEST_F(DisplayFiles, AMissingTextFileIsNamedBetweenBlankLines) {
  TypeTextFile(board(), "BULL9.TXT", false, kEveryLine);
  // A missing file gives the clear code and the notice between two blank lines, with no prompt,
  // held for 1 to 1.5 seconds.
  EXPECT_EQ(peer().TakeSent(), std::string(kClear) + std::string(kBlank) + "File Non-existent\r\n" +
                                   std::string(kBlank));
  EXPECT_GE(t_.ElapsedMs(), 1000);
  EXPECT_LT(t_.ElapsedMs(), 1500);
}

TEST_F(DisplayFiles, ATextFilePathIsCutToTwentyFiveCharacters) {
  board().text_display.no_closing_prompt = true;
  Write("LONGDIRECTORYNAME/BULLETIN1.TXT", "whole name\r\n");
  TypeTextFile(board(), "LONGDIRECTORYNAME\\BULLETIN1.TXT", true, kEveryLine);
  EXPECT_NE(peer().TakeSent().find("File Non-existent"), std::string::npos);

  // The 25-character cut of the path is LONGDIRECTORYNAME\BULLETI, 17 characters, the backslash
  // and 7 more, so only a file of that name is found.
  Write("LONGDIRECTORYNAME/BULLETI", "cut name\r\n");
  TypeTextFile(board(), "LONGDIRECTORYNAME\\BULLETIN1.TXT", true, kEveryLine);
  EXPECT_EQ(peer().TakeSent(), "cut name\r\n" + std::string(kBlank));
}

TEST_F(DisplayFiles, ALostCarrierStopsATextFileWithoutAPrompt) {
  const std::string all = Numbered("line ", 2000);
  Write("BULL1.TXT", all);
  // With 2000 lines the file is still going out when carrier drops after 3000 bytes.
  AfterSent(3000, [this] { peer().SetDcd(false); });
  TypeTextFile(board(), "BULL1.TXT", true, kEveryLine);
  const std::string sent = peer().TakeSent();
  EXPECT_LT(sent.size(), 3000 + kTransmitRing);
  EXPECT_TRUE(sent == all.substr(0, sent.size())) << "a prefix, and no prompt";
}

// The keys wait when the display starts; the hidden lines meet them, so no line's own
// keyboard flush is what takes them.
TEST_F(DisplayFiles, TheSysopsFunctionKeyActsDuringATextFileAndOtherKeysAreLost) {
  Write("BOARDREC.BBS", ".a\r\n.b\r\n*call\r\n");
  board().text_display.no_closing_prompt = true;
  const bool chat = board().line.chat_available;
  keyboard().PushExtended(scan::F(1));
  keyboard().PushAscii('x');
  TypeTextFile(board(), "BOARDREC.BBS", true, kCallLines);
  EXPECT_NE(board().line.chat_available, chat);
  EXPECT_FALSE(keyboard().KeyWaiting());
  // Only the call line goes out; the F1 still changed chat and the 'x' was thrown away.
  EXPECT_EQ(peer().TakeSent(), "*call\r\n" + std::string(kBlank));
}

}  // namespace
}  // namespace virl
