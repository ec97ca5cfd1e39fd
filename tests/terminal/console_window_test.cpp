/*
 * Checks the sysop's local screen drawing against a simulated video memory: direct writes at a
 * column and row, framed boxes with the save and restore of what they cover, the status window in
 * rows 23 to 25 and the function-key help in rows 1 to 6. Each test paints or clears the cells,
 * calls one drawing routine on the test board and compares characters, attributes or a whole
 * snapshot of video memory. The drawing routines take a 1-based column then row, the Chars and
 * Attributes helpers a 1-based row then column, while VideoMemory::Offset and AttributeAt count
 * from zero, row first, so the tests subtract one where they use them.
 */
#include "terminal/console_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_cells.h"
#include "support/test_board.h"
#include "terminal/key_help.h"
#include "terminal/status_window.h"

namespace virl {
namespace {

// The sysop's local screen with nobody on the line.
class ConsoleWindow : public ::testing::Test {
 protected:
  Board& board() { return t_.board(); }
  VideoMemory& video() { return t_.machine().video(); }

  std::string Chars(int row, int column, int count) {
    return testing::Chars(video(), row, column, count);
  }
  std::string Attributes(int row, int column, int count) {
    return testing::Attributes(video(), row, column, count);
  }
  void FillWithPattern() { testing::FillWithPattern(video()); }
  std::vector<std::uint8_t> Snapshot() { return testing::Snapshot(video()); }

  testing::TestBoard t_;
};

using testing::Repeat;

TEST_F(ConsoleWindow, WriteAtFillsCellsFromTheColumnRightwards) {
  WriteAt(board(), 4, 3, 15, "Hello");
  EXPECT_EQ(Chars(3, 3, 7), " Hello ");
  EXPECT_EQ(Attributes(3, 4, 5), Repeat(15, 5));
  // AttributeAt counts from zero, so (2, 2) is row 3, column 3, the blank cell just left of the
  // text, which keeps the normal attribute.
  EXPECT_EQ(video().AttributeAt(2, 2), VideoMemory::kNormalAttribute);
  EXPECT_EQ(video().cursor_row(), 0) << "direct writes leave the cursor alone";
  EXPECT_EQ(video().cursor_column(), 0);
}

TEST_F(ConsoleWindow, WriteAtSkipsCellsOffTheScreen) {
  FillWithPattern();
  auto expected = Snapshot();
  WriteAt(board(), 78, 1, 4, "ABCDE");  // does not run on into row 2
  WriteAt(board(), -2, 5, 4, "xyzW");   // only W lands, in column 1
  // Row 0 and row 26 lie outside rows 1 to 25, and column 81 lies past column 80, so these three
  // writes leave every cell alone.
  WriteAt(board(), 1, 0, 4, "above");
  WriteAt(board(), 1, 26, 4, "below");
  WriteAt(board(), 81, 10, 4, "right");
  // Only these four cells change, each with attribute 4: A, B and C fill columns 78 to 80 of row 1
  // while D and E would fall in columns 81 and 82, and of the text at column -2 only W reaches
  // column 1. The snapshot holds a character byte then an attribute byte per cell, hence offset
  // and offset + 1.
  for (const auto& [row, column, ch] :
       {std::tuple{1, 78, 'A'}, {1, 79, 'B'}, {1, 80, 'C'}, std::tuple{5, 1, 'W'}}) {
    const int offset = VideoMemory::Offset(row - 1, column - 1);
    expected[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(ch);
    expected[static_cast<std::size_t>(offset) + 1] = 4;
  }
  EXPECT_EQ(Snapshot(), expected);
}

TEST_F(ConsoleWindow, WriteAtWritesTheSameCellsOnAMonochromeAdapter) {
  // The test expects a monochrome adapter to get the same character and attribute bytes as colour;
  // row 25 checks that the last row is reachable in this mode too.
  video().set_video_mode(7);
  WriteAt(board(), 1, 25, 14, "mono");
  EXPECT_EQ(Chars(25, 1, 4), "mono");
  EXPECT_EQ(Attributes(25, 1, 4), Repeat(14, 4));
}

TEST_F(ConsoleWindow, OpenBoxDrawsADoubleFrameInYellow) {
  FillWithPattern();
  const auto before = Snapshot();
  SavedRegion region;
  OpenBox(board(), 2, 2, 40, 4, region);
  // The box spans columns 2 to 40, 39 cells: a corner at each end with 37 cells of edge between
  // them on the top and bottom rows, and the middle row blank inside its two sides.
  EXPECT_EQ(Chars(2, 2, 39), "\xC9" + Repeat(0xCD, 37) + "\xBB");
  EXPECT_EQ(Chars(3, 2, 39), "\xBA" + std::string(37, ' ') + "\xBA");
  EXPECT_EQ(Chars(4, 2, 39), "\xC8" + Repeat(0xCD, 37) + "\xBC");
  for (int row = 2; row <= 4; ++row)
    EXPECT_EQ(Attributes(row, 2, 39), Repeat(14, 39)) << "row " << row;
  // Nothing around the box moved.
  const auto after = Snapshot();
  // Every cell outside rows 2 to 4 and columns 2 to 40 must match the pattern painted before the
  // box was opened.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row >= 2 && row <= 4 && column >= 2 && column <= 40) continue;
      const auto offset = static_cast<std::size_t>(VideoMemory::Offset(row - 1, column - 1));
      ASSERT_EQ(after[offset], before[offset]) << row << "," << column;
      ASSERT_EQ(after[offset + 1], before[offset + 1]) << row << "," << column;
    }
  }
}

TEST_F(ConsoleWindow, RestoreRegionPutsBackExactlyWhatTheBoxCovered) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"access level box", 2, 2, 40, 4},
      {"time box", 1, 1, 24, 3},
      {"bottom right corner", 41, 20, 80, 25},
      {"partly off the screen", 70, 23, 90, 30},
      {"one cell", 10, 10, 10, 10},
      {"full height", 5, 1, 9, 25},
  };
  for (const Case& c : cases) {
    FillWithPattern();
    const auto before = Snapshot();
    SavedRegion region;
    OpenBox(board(), c.x1, c.y1, c.x2, c.y2, region);
    // The box must change the screen first, or the restore below would prove nothing.
    EXPECT_NE(Snapshot(), before) << c.name;
    // RestoreRegion takes no right edge; every case here is at most 40 columns wide, which the
    // next test shows is all a SavedRegion holds.
    RestoreRegion(board(), c.x1, c.y1, c.y2, region);
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
}

TEST_F(ConsoleWindow, ASavedRegionKeepsFortyColumns) {
  FillWithPattern();
  const std::string row_before = Chars(3, 1, 80);
  SavedRegion region;
  OpenBox(board(), 1, 2, 50, 4, region);
  RestoreRegion(board(), 1, 2, 4, region);
  // The box spans columns 1 to 50, but only columns 1 to 40 come back; columns 41 to 49 keep the
  // blank interior and column 50 keeps the right side.
  EXPECT_EQ(Chars(3, 1, 40), row_before.substr(0, 40));
  EXPECT_EQ(Chars(3, 41, 10), std::string(9, ' ') + "\xBA") << "beyond 40 the frame stays";
}

// A caller whose particulars fill the status window.
void SetCaller(Board& board) {
  // Name, password, phone and level are the fields of status row 24; the connect speed is shown
  // after them.
  board.caller.name = "JOHN Q PUBLIC";
  board.caller.password = "SECRET";
  board.caller.phone = "555-123-4567";
  board.caller.access_level = 5;
  board.line.connect_speed = 2400;
}

TEST_F(ConsoleWindow, StatusLineShowsTheCallerWithAMaskedPassword) {
  SetCaller(board());
  board().line.paged = true;
  board().line.chat_available = true;
  board().line.printer_echo = false;
  board().line.howdy = true;
  DrawStatusLine(board());

  // Row 23 is a rule of 78 cells in attribute 9; columns 79 and 80 hold blanks.
  EXPECT_EQ(Chars(23, 1, 80), Repeat(0xCD, 78) + "  ");
  EXPECT_EQ(Attributes(23, 1, 78), Repeat(9, 78));

  const std::string caller_line =
      " NAME: JOHN Q PUBLIC  PWD: ******  LEV: 5  TEL: 555-123-4567  2400  ";
  ASSERT_EQ(caller_line.size(), 68u);
  // The caller's fields take columns 1 to 68 in attribute 15, column 69 is a gap that keeps the
  // normal attribute, and PAGED fills columns 70 to 74 in attribute 14.
  EXPECT_EQ(Chars(24, 1, 80), caller_line + " PAGED" + std::string(6, ' '));
  EXPECT_EQ(Attributes(24, 1, 68), Repeat(15, 68));
  EXPECT_EQ(Attributes(24, 70, 5), Repeat(14, 5));
  EXPECT_EQ(video().AttributeAt(23, 68), VideoMemory::kNormalAttribute) << "the gap is untouched";

  EXPECT_EQ(Chars(25, 1, 39), " CHAT ON     PRINTER OFF    HOWDY ON   ");
  // Row 25 holds three 11-cell fields, chat in attribute 4, printer in 14 and howdy in 2,
  // separated by gaps of 2 and 4 cells with attribute 0.
  EXPECT_EQ(Attributes(25, 1, 39),
            Repeat(4, 11) + Repeat(0, 2) + Repeat(14, 11) + Repeat(0, 4) + Repeat(2, 11));
  // The password appears as one asterisk per character, six for SECRET, and its text is nowhere on
  // the screen.
  EXPECT_EQ(ScreenText(video()).find("SECRET"), std::string::npos);
}

TEST_F(ConsoleWindow, StatusLineFollowsTheToggles) {
  struct Case {
    const char* name;
    std::string password;
    bool paged, chat, printer, howdy;
    std::string row24;
    std::string row25;
  };
  const std::string fields = "  LEV: 5  TEL: 555-123-4567  2400  ";
  // The fields have no fixed width: an empty password leaves PWD: followed directly by the level,
  // and a 10-character one pushes the rest right by four columns compared with SECRET.
  const Case cases[] = {
      {"no password, not paged", "", false, false, true, false,
       " NAME: JOHN Q PUBLIC  PWD: " + fields, " CHAT OFF    PRINTER ON     HOWDY OFF  "},
      {"longer password", "ABCDEFGHIJ", true, false, false, false,
       " NAME: JOHN Q PUBLIC  PWD: **********" + fields + " PAGED",
       " CHAT OFF    PRINTER OFF    HOWDY OFF  "},
  };
  for (const Case& c : cases) {
    video().Clear();
    SetCaller(board());
    board().caller.password = c.password;
    board().line.paged = c.paged;
    board().line.chat_available = c.chat;
    board().line.printer_echo = c.printer;
    board().line.howdy = c.howdy;
    DrawStatusLine(board());
    EXPECT_EQ(Chars(24, 1, static_cast<int>(c.row24.size())), c.row24) << c.name;
    EXPECT_EQ(Chars(25, 1, static_cast<int>(c.row25.size())), c.row25) << c.name;
  }
}

TEST_F(ConsoleWindow, AFullStatusLineIsCutAtColumn79AndPagedFallsOffTheScreen) {
  board().caller.name = std::string(26, 'N');
  board().caller.password = std::string(14, 'p');
  board().caller.phone = std::string(14, 'T');
  board().caller.access_level = 9;
  board().line.connect_speed = 1200;
  board().line.paged = true;
  DrawStatusLine(board());
  // The full line is 91 characters: cut to its first 79, column 80 stays blank with the normal
  // attribute and PAGED, which would start past column 91, never appears.
  const std::string full = " NAME: " + std::string(26, 'N') + "  PWD: " + std::string(14, '*') +
                           "  LEV: 9  TEL: " + std::string(14, 'T') + "  1200  ";
  EXPECT_EQ(Chars(24, 1, 80), full.substr(0, 79) + " ");
  EXPECT_EQ(Attributes(24, 80, 1), std::string(1, VideoMemory::kNormalAttribute));
}

// A damaged record's level above 9 keeps its one column, so the fields after it stay put.
TEST_F(ConsoleWindow, TheLevelTakesOneColumnEvenWhenDamaged) {
  // Each level above 9 is shown as the digit 9 in column 41, so TEL and the speed stay where a
  // real level would leave them.
  for (const std::uint8_t level : {10, 99, 255}) {
    SCOPED_TRACE(int{level});
    video().Clear();
    SetCaller(board());
    board().caller.access_level = level;
    DrawStatusLine(board());
    EXPECT_EQ(Chars(24, 1, 68),
              " NAME: JOHN Q PUBLIC  PWD: ******  LEV: 9  TEL: 555-123-4567  2400  ");
  }
}

TEST_F(ConsoleWindow, WithTheSysopWindowOffTheStatusLineDrawsNothing) {
  FillWithPattern();
  const auto before = Snapshot();
  SetCaller(board());
  // With the sysop window off, even a full set of caller fields leaves every cell of the painted
  // pattern as it was.
  board().line.sysop_window = false;
  DrawStatusLine(board());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConsoleWindow, KeyHelpCoversTheTopSixRows) {
  FillWithPattern();
  // Row 7 is kept to show that the help stops at row 6.
  const std::string row7 = Chars(7, 1, 80);
  ShowKeyHelp(board());
  const std::string texts[] = {
      "  F1 = TOGGLE CHAT ON/OFF      F4 = CHG USER LEVEL   F7  = THROW A CREEP OFF ",
      "  F2 = TOGGLE HOWDY ON/OFF     F5 = ENTER LOCAL      F8  = BREAK IN FOR CHAT ",
      "  F3 = TOGGLE SYSWIND ON/OFF   F6 = BBS MAINT.       F10 = EXIT THE BBS      ",
      "  ALT-T = ADD MORE TIME        NOTE: WITH ALT-T & F4 PRESS ENTER TO RECYCLE  ",
  };
  // The top and bottom frame rows are 79 cells in attribute 1; rows 2 to 5 carry a 77-character
  // text between two sides, all in attribute 15, and column 80 is never written.
  EXPECT_EQ(Chars(1, 1, 79), "\xD5" + Repeat(0xCD, 77) + "\xB8");
  EXPECT_EQ(Attributes(1, 1, 79), Repeat(1, 79));
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(texts[i].size(), 77u);
    EXPECT_EQ(Chars(2 + i, 1, 79), "\xB3" + texts[i] + "\xB3") << "row " << 2 + i;
    EXPECT_EQ(Attributes(2 + i, 1, 79), Repeat(15, 79)) << "row " << 2 + i;
  }
  EXPECT_EQ(Chars(6, 1, 79), "\xD4" + Repeat(0xCD, 77) + "\xBE");
  EXPECT_EQ(Attributes(6, 1, 79), Repeat(1, 79));
  EXPECT_EQ(Chars(7, 1, 80), row7);
}

}  // namespace
}  // namespace virl
