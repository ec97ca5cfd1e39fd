/*
 * Drives CallerScreen, a terminal model fed the bytes sent to a caller. Feed draws glyphs into
 * rows and handles line control, wrapping and escape sequences. Row and Text read the glyphs back
 * with trailing blanks dropped, and Cursor gives a zero-based (row, column). Raw keeps the bytes
 * exactly as fed. Per-cell colour and bold can be queried, and TakeAnswers drains the replies to
 * terminal queries.
 */
#include "support/caller_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace virl::testing {
namespace {

TEST(CallerScreen, HighBytesShowAsTheirCodePage437Glyphs) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xC9\xCD\xCD\xBB", "╔══╗"},
      {"\xC8\xCD\xCD\xBC", "╚══╝"},
      {"\xB0\xB1\xB2\xDB", "░▒▓█"},
      {"\x80\x81\x9C\xE1\xF8", "Çü£ß°"},
  };
  for (const auto& [bytes, shown] : cases) {
    // Each case gets a fresh screen, so Row(0) holds only that case's glyphs.
    CallerScreen screen;
    screen.Feed(bytes);
    EXPECT_EQ(screen.Row(0), shown);
    EXPECT_EQ(screen.Raw(), bytes);
  }
}

TEST(CallerScreen, CarriageReturnLineFeedStartsTheNextRow) {
  CallerScreen screen;
  screen.Feed("Welcome\r\n\r\nName? ");
  EXPECT_EQ(screen.Row(0), "Welcome");
  EXPECT_EQ(screen.Row(1), "");
  EXPECT_EQ(screen.Row(2), "Name?");  // trailing blanks dropped
  EXPECT_EQ(screen.Text(), "Welcome\n\nName?");
  // "Name? " fills six columns. Row drops the trailing blank, but the cursor still counts it.
  EXPECT_EQ(screen.Cursor(), std::make_pair(2, 6));
  EXPECT_TRUE(screen.Shows("Name?"));
  EXPECT_FALSE(screen.Shows("Welcome Name"));

  screen.Feed("\rLast");  // CR alone returns to the start of the row
  // "Last" overwrites "Name", and the "?" at column 4 is left in place.
  EXPECT_EQ(screen.Row(2), "Last?");
}

TEST(CallerScreen, LongLinesWrapAtTheLastColumn) {
  CallerScreen screen;
  // Eighty characters fill row 0 exactly, so the 81st wraps to row 1 and the cursor ends at (1,
  // 4).
  screen.Feed(std::string(80, '=') + "next");
  EXPECT_EQ(screen.Row(0), std::string(80, '='));
  EXPECT_EQ(screen.Row(1), "next");
  EXPECT_EQ(screen.Cursor(), std::make_pair(1, 4));
}

TEST(CallerScreen, EraseDisplayClearsEveryRow) {
  CallerScreen screen;
  screen.Feed("old menu\r\nmore\r\n");
  // ESC[2J clears every row and ESC[H homes the cursor, so "New" starts at (0, 0).
  screen.Feed("\x1B[2J\x1B[HNew");
  EXPECT_EQ(screen.Text(), "New");
  EXPECT_EQ(screen.Cursor(), std::make_pair(0, 3));
}

TEST(CallerScreen, ColoursAreReportedPerCell) {
  CallerScreen screen;
  screen.Feed("\x1B[0;1;31;40mR\x1B[0;1;33;40mY\x1B[0;32mg\x1B[91mb\x1B[0mp");
  struct Expected {
    int foreground, background;
    bool bold;
  };
  // A value of -1 is the default colour. SGR 31 gives 1, 33 gives 3, 91 gives 9 and 40 gives
  // background 0. Bold lasts until a 0 resets it.
  const Expected cells[] = {
      {1, 0, true}, {3, 0, true}, {2, -1, false}, {9, -1, false}, {-1, -1, false}};
  for (int col = 0; col < 5; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(screen.ForegroundColorIndex(0, col), cells[col].foreground);
    EXPECT_EQ(screen.BackgroundColorIndex(0, col), cells[col].background);
    EXPECT_EQ(screen.Bold(0, col), cells[col].bold);
  }
  EXPECT_EQ(screen.Row(0), "RYgbp");
}

TEST(CallerScreen, OtherControlBytesAreNotDrawn) {
  CallerScreen screen;
  const std::string bytes =
      "ring\x07\x01!\r\x0C"
      "after form feed";
  screen.Feed(bytes);
  // Only "!" after the two control bytes reaches the row.
  EXPECT_EQ(screen.Row(0), "ring!");            // BEL rings, ^A is ignored: neither shows a glyph
  EXPECT_EQ(screen.Row(1), "after form feed");  // as on a VT100, FF is a line feed
  EXPECT_EQ(screen.Raw(), bytes);
}

TEST(CallerScreen, AnswersACursorPositionQuery) {
  CallerScreen screen;
  // Positions are one-based in both the move and the reply, so the move to 3;7 is answered as
  // 3;7R. TakeAnswers empties the queue, so the second call returns nothing.
  screen.Feed("\x1B[3;7H\x1B[6n");
  EXPECT_EQ(screen.TakeAnswers(), "\x1B[3;7R");
  EXPECT_EQ(screen.TakeAnswers(), "");
}

}  // namespace
}  // namespace virl::testing
