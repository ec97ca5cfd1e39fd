#include "platform/ansi_console.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/video_memory.h"

namespace virl {
namespace {

using namespace std::string_view_literals;

constexpr int kRows = VideoMemory::kRows;
constexpr int kColumns = VideoMemory::kColumns;

struct AnsiScreen : ::testing::Test {
  VideoMemory screen;
  AnsiConsole console{screen};

  // The characters of a row from 1, trailing blanks dropped.
  std::string Text(int row) const {
    const auto cells = screen.RowText(row - 1);
    std::string text(cells.begin(), cells.end());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The cursor as the sequences count: row and column from 1.
  std::pair<int, int> Cursor() const {
    return {screen.cursor_row() + 1, screen.cursor_column() + 1};
  }
};

std::string Hex(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// ---------------------------------------------------------------------------------------------
// A screen of ANSI art, drawn and compared cell by cell.

// UTF-8 text split into one string per glyph, so expected rows can be drawn with box glyphs.
std::vector<std::string> Glyphs(std::string_view utf8) {
  std::vector<std::string> glyphs;
  for (const char byte : utf8) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) glyphs.emplace_back();
    glyphs.back() += byte;
  }
  return glyphs;
}

std::string GlyphOf(std::uint8_t cp437) {
  std::string glyph;
  AppendUtf8(glyph, Cp437ToUnicode(cp437));
  return glyph;
}

// Letters of the attribute map; a row shorter than the screen continues with '.'.
constexpr std::array<std::pair<char, std::uint8_t>, 13> kLegend = {{
    {'.', 0x07},  // grey on black
    {'C', 0x0B},  // bright cyan: the frame
    {'O', 0x4F},  // bright white on red: the clock
    {'W', 0x1E},  // bright yellow on blue: the greeting
    {'Y', 0x16},  // yellow on blue
    {'r', 0x04},  // red
    {'G', 0x0A},  // bright green
    {'v', 0x70},  // reverse: black on grey
    {'B', 0xF1},  // blinking blue on grey
    {'m', 0x05},  // magenta
    {'c', 0x03},  // cyan
    {'b', 0x17},  // grey on blue: the row scrolled in while blue was current
    {'P', 0x1F},  // bright white on blue: the prompt
}};

std::uint8_t AttributeOf(char letter) {
  for (const auto& [key, attribute] : kLegend) {
    if (key == letter) return attribute;
  }
  ADD_FAILURE() << "no legend entry for '" << letter << "'";
  return 0;
}

TEST_F(AnsiScreen, DrawsAnsiArtCellByCell) {
  const std::string art =
      std::string(
          "\x1b[0m\x1b[2J"  // everything blank, cursor home
          "\x1b[1;36m"      // a double-line frame in bright cyan, drawn with H and C
          "\x1b[4;5H\xC9") +
      std::string(38, '\xCD') +
      "\xBB"
      "\x1b[5;5H\xBA\x1b[38C\xBA"
      "\x1b[6;5H\xBA\x1b[38C\xBA"
      "\x1b[7;5H\xBA\x1b[38C\xBA"
      "\x1b[8;5H\xBA\x1b[38C\xBA"
      "\x1b[9;5H\xC8" +
      std::string(38, '\xCD') +
      "\xBC"
      "\x1b[6;8H\x1b[1;33;44mWelcome to VIRL"
      "\x1b[s\x1b[3;70H\x1b[0;1;37;41m12:00\x1b[u"  // the clock, then back to the greeting
      "\x1b[0;33;44m!"
      "\x1b[7;8H\x1b[0;31mred \x1b[1;32mgreen \x1b[0;7mrev\x1b[0;5;34;47mblink"
      "\x1b[12;71H\x1b[0;35mwrapping past col 80"
      // Five lines from row 23 scroll the screen up by two; the last row comes in blue.
      "\x1b[23;1H\x1b[0mline A\r\nline B\r\nline C\r\n"
      "\x1b[36mline D\x1b[0;44m\r\n\x1b[1m> ";

  const std::array<std::string_view, kRows> expected_text = {
      "                                                                     12:00",  // 1
      "    ╔══════════════════════════════════════╗",
      "    ║                                      ║",
      "    ║  Welcome to VIRL!                    ║",
      "    ║  red green revblink                  ║",  // 5
      "    ║                                      ║",
      "    ╚══════════════════════════════════════╝",
      "",
      "",
      "                                                                      wrapping p",  // 10
      "ast col 80",
      "",
      "",
      "",
      "",  // 15
      "",
      "",
      "",
      "",
      "",  // 20
      "line A",
      "line B",
      "line C",
      "line D",
      "> ",  // 25
  };
  const std::array<std::string_view, kRows> expected_attributes = {
      ".....................................................................OOOOO",
      "....CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
      "....C......................................C",
      "....C..WWWWWWWWWWWWWWWY....................C",
      "....C..rrrrGGGGGGvvvBBBBB..................C",
      "....C......................................C",
      "....CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
      "",
      "",
      "......................................................................mmmmmmmmmm",
      "mmmmmmmmmm",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "cccccc",
      "PPbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
  };

  console.Write(art);

  std::string differences;
  int count = 0;
  for (int row = 0; row < kRows; ++row) {
    const auto glyphs = Glyphs(expected_text[static_cast<std::size_t>(row)]);
    const auto letters = expected_attributes[static_cast<std::size_t>(row)];
    ASSERT_LE(glyphs.size(), std::size_t{kColumns}) << "expected text of row " << row + 1;
    ASSERT_LE(letters.size(), std::size_t{kColumns}) << "attribute map of row " << row + 1;
    for (int column = 0; column < kColumns; ++column) {
      const auto c = static_cast<std::size_t>(column);
      const std::string want_glyph = c < glyphs.size() ? glyphs[c] : " ";
      const std::uint8_t want_attribute = AttributeOf(c < letters.size() ? letters[c] : '.');
      const std::string got_glyph = GlyphOf(screen.CharAt(row, column));
      const std::uint8_t got_attribute = screen.AttributeAt(row, column);
      if (got_glyph == want_glyph && got_attribute == want_attribute) continue;
      if (++count <= 20) {
        differences += "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) +
                       ": expected '" + want_glyph + "' " + Hex(want_attribute) + ", got '" +
                       got_glyph + "' " + Hex(got_attribute) + "\n";
      }
    }
  }
  EXPECT_EQ(count, 0) << differences;
  EXPECT_EQ(Cursor(), std::make_pair(25, 3));
}

// ---------------------------------------------------------------------------------------------
// Graphic rendition.

struct SgrCase {
  std::uint8_t start;
  std::string_view bytes;
  std::uint8_t attribute;
};

TEST_F(AnsiScreen, GraphicRenditionSetsTheAttribute) {
  const SgrCase cases[] = {
      {0x07, "\x1b[m", 0x07},
      {0x4E, "\x1b[m", 0x07},
      {0x4E, "\x1b[0m", 0x07},
      {0x07, "\x1b[1m", 0x0F},
      {0x07, "\x1b[30m\x1b[31m\x1b[32m\x1b[33m", 0x06},
      {0x07, "\x1b[34m", 0x01},
      {0x07, "\x1b[35m", 0x05},
      {0x07, "\x1b[36m", 0x03},
      {0x07, "\x1b[30;47m", 0x70},
      {0x07, "\x1b[41m", 0x47},
      {0x07, "\x1b[42m", 0x27},
      {0x07, "\x1b[1;31m\x1b[44m", 0x1C},
      {0x07, "\x1b[1;31m\x1b[44m\x1b[7m", 0x49},  // colours swap, brightness stays in front
      {0x07, "\x1b[1;31m\x1b[44m\x1b[7m\x1b[27m", 0x1C},
      {0x07, "\x1b[7m\x1b[32m", 0x20},  // a colour set while reversed lands swapped
      {0x07, "\x1b[5;32m", 0x82},
      {0x07, "\x1b[5;32m\x1b[25m", 0x02},
      {0x07, "\x1b[1;33m\x1b[22m", 0x06},
      {0x07, "\x1b[1;33m\x1b[2m", 0x06},
      {0x07, "\x1b[8m", 0x00},
      {0x07, "\x1b[1;32;44;8m", 0x11},  // concealed: the whole foreground from the background
      {0x07, "\x1b[1;31;44m\x1b[39m", 0x1F},
      {0x07, "\x1b[1;31;44m\x1b[49m", 0x0C},
      {0x07, "\x1b[;1m", 0x0F},       // a missing parameter is 0
      {0x07, "\x1b[1;99;31m", 0x0C},  // unknown numbers are skipped
      {0x1E, "\x1b[31m", 0x1C},       // composes with an attribute set directly
      {0x9E, "\x1b[22m", 0x96},
  };
  for (const auto& [start, bytes, attribute] : cases) {
    console.Reset();
    console.set_attribute(start);
    console.Write(bytes);
    EXPECT_EQ(Hex(console.attribute()), Hex(attribute)) << "after \\e" << bytes.substr(1);
  }
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(Text(1), "");
}

// ---------------------------------------------------------------------------------------------
// Cursor movement and control bytes.

struct CursorCase {
  std::string_view bytes;
  int row;  // where the cursor ends, from 1
  int column;
};

TEST_F(AnsiScreen, MovesTheCursor) {
  const CursorCase cases[] = {
      {"\x1b[10;20H\x1b[H", 1, 1},
      {"\x1b[5;10H", 5, 10},
      {"\x1b[5;10f", 5, 10},
      {"\x1b[;10H", 1, 10},
      {"\x1b[5H", 5, 1},
      {"\x1b[0;0H", 1, 1},
      {"\x1b[99;999H", 25, 80},
      {"\x1b[10;20H\x1b[A", 9, 20},
      {"\x1b[10;20H\x1b[3A", 7, 20},
      {"\x1b[10;20H\x1b[0A", 9, 20},
      {"\x1b[2;20H\x1b[9A", 1, 20},  // moves clamp, they never scroll
      {"\x1b[24;20H\x1b[9B", 25, 20},
      {"\x1b[10;75H\x1b[9C", 10, 80},
      {"\x1b[10;5H\x1b[9D", 10, 1},
      {"\x1b[10;20H\x1b[2D", 10, 18},
      {"\x1b[10;20H\x1b[s\x1b[H\x1b[u", 10, 20},
      {"\x1b[10;20H\x1b[u", 1, 1},  // nothing saved: home
      {"\x1b[10;20H\x1b[6n", 10, 20},
      {"\x1b[10;20H\x1b[?7h\x1b[=3h", 10, 20},
      {"\x1b[10;20H\x1b[2J", 1, 1},
      {"\x1b[10;20H\x1b[J\x1b[K", 10, 20},
      {"\x1b[10;20H\b", 10, 19},
      {"\x1b[10;1H\b", 10, 1},
      {"\x1b[10;20H\r", 10, 1},
      {"\x1b[10;20H\n", 11, 20},
      {"\x1b[25;20H\n", 25, 20},
      {"\x1b[10;20H\a", 10, 20},
      {"\t", 1, 9},
      {"\x1b[1;8H\t", 1, 9},
      {"\x1b[1;9H\t", 1, 17},
      {"\x1b[1;77H\t", 2, 1},  // the last stop is the end of the line
      {"\x1b[1;80H\t", 2, 1},
      {"\x1b[1;79Hx", 1, 80},
      {"\x1b[1;80Hx", 2, 1},
      {"\x1b[25;80Hx", 25, 1},
  };
  for (const auto& [bytes, row, column] : cases) {
    console.Reset();
    console.Write("\x1b[H");
    console.Write(bytes);
    EXPECT_EQ(Cursor(), std::make_pair(row, column)) << "after \\e" << bytes.substr(1);
  }
}

TEST_F(AnsiScreen, TabWritesBlanksInTheCurrentAttribute) {
  console.Write("abcdefghij\r\x1b[44m\t");
  EXPECT_EQ(Text(1), "        ij");
  EXPECT_EQ(screen.AttributeAt(0, 7), 0x17);
  EXPECT_EQ(screen.AttributeAt(0, 8), 0x07);
}

TEST_F(AnsiScreen, BackspaceMovesWithoutErasing) {
  console.Write("ab\b\b\bX");
  EXPECT_EQ(Text(1), "Xb");
}

TEST_F(AnsiScreen, FullLineThenCrLfLeavesAnEmptyLine) {
  console.Write(std::string(kColumns, 'a') + "\r\nb");
  EXPECT_EQ(Text(1), std::string(kColumns, 'a'));
  EXPECT_EQ(Text(2), "");
  EXPECT_EQ(Text(3), "b");
  EXPECT_EQ(Cursor(), std::make_pair(3, 2));
}

TEST_F(AnsiScreen, WritingTheLastCellScrollsInTheCurrentAttribute) {
  console.Write("\x1b[25;1Hfirst\x1b[44m\x1b[25;80Hx");
  EXPECT_EQ(Text(24), "first" + std::string(74, ' ') + "x");
  EXPECT_EQ(Text(25), "");
  EXPECT_EQ(screen.AttributeAt(23, 79), 0x17);
  EXPECT_EQ(screen.AttributeAt(24, 0), 0x17);
  EXPECT_EQ(Cursor(), std::make_pair(25, 1));
}

TEST_F(AnsiScreen, StoresEveryOtherByteAsAGlyph) {
  console.Write("\x1b[1;32m"sv);
  console.Write("a\0b\x01\x1a\xdb\x7f\xff"sv);
  const std::uint8_t expected[] = {'a', ' ', 'b', 0x01, 0x1A, 0xDB, 0x7F, 0xFF};
  for (int column = 0; column < 8; ++column) {
    EXPECT_EQ(screen.CharAt(0, column), expected[column]) << "column " << column + 1;
    EXPECT_EQ(screen.AttributeAt(0, column), 0x0A) << "column " << column + 1;
  }
  EXPECT_EQ(Cursor(), std::make_pair(1, 9));
}

TEST_F(AnsiScreen, BellCallsTheHandlerAndShowsNothing) {
  console.Write("\a");  // no handler yet: nothing happens
  int rings = 0;
  console.set_bell_handler([&] { ++rings; });
  console.Write("\a\a");
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(Text(1), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

// ---------------------------------------------------------------------------------------------
// Erasing, from row 10 column 20 on a screen full of 'x', with blue current.

struct EraseCase {
  std::string_view bytes;
  bool (*erased)(int row, int column);  // from 1
};

TEST_F(AnsiScreen, ErasesInTheCurrentAttribute) {
  const EraseCase cases[] = {
      {"\x1b[K", [](int r, int c) { return r == 10 && c >= 20; }},
      {"\x1b[0K", [](int r, int c) { return r == 10 && c >= 20; }},
      {"\x1b[1K", [](int r, int c) { return r == 10 && c <= 20; }},
      {"\x1b[2K", [](int r, int) { return r == 10; }},
      {"\x1b[J", [](int r, int c) { return r > 10 || (r == 10 && c >= 20); }},
      {"\x1b[1J", [](int r, int c) { return r < 10 || (r == 10 && c <= 20); }},
      {"\x1b[2J", [](int, int) { return true; }},
      {"\x1b[3K", [](int, int) { return false; }},
  };
  for (const auto& [bytes, erased] : cases) {
    screen.Clear();
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column)
        screen.SetCell(row, column, 'x', 0x07);
    }
    console.Reset();
    console.Write("\x1b[10;20H\x1b[44m");
    console.Write(bytes);
    int wrong = 0;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const bool blank = erased(row, column);
        const bool ok = screen.CharAt(row - 1, column - 1) == (blank ? ' ' : 'x') &&
                        screen.AttributeAt(row - 1, column - 1) == (blank ? 0x17 : 0x07);
        if (!ok && ++wrong == 1) {
          ADD_FAILURE() << "after \\e" << bytes.substr(1) << ": row " << row << " column " << column
                        << " should " << (blank ? "" : "not ") << "be erased";
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Broken input.

struct MalformedCase {
  std::string bytes;
  std::string_view text;   // what row 1 shows
  std::uint8_t attribute;  // of its first cell
};

TEST_F(AnsiScreen, DropsMalformedSequences) {
  std::string many_parameters = "\x1b[";
  for (int i = 0; i < 100; ++i)
    many_parameters += "1;";
  const MalformedCase cases[] = {
      {"\x1bXa", "Xa", 0x07},             // not a sequence: the ESC alone is lost
      {"\x1b\x1b[1mA", "A", 0x0F},        // a second ESC starts over
      {"\x1b[1;31\x1b[44mA", "A", 0x17},  // so does an ESC inside a sequence
      {"ab\x1b[12;\rA", "Ab", 0x07},      // a control byte ends it and still acts
      {"\x1b[31\xB0z", "\xB0z", 0x07},    // so does a CP437 byte, which shows
      {"\x1b[5zA", "A", 0x07},            // unknown final byte
      {"\x1b[?7hA\x1b[=3hB\x1b[6nC", "ABC", 0x07},
      {"\x1b[ qA", "A", 0x07},                // intermediate bytes: read and dropped
      {many_parameters + "31mA", "A", 0x0F},  // parameters past the sixteenth are dropped
      {"\x1b[" + std::string(50, '9') + "mA", "A", 0x07},
  };
  for (const auto& [bytes, text, attribute] : cases) {
    screen.Clear();
    console.Reset();
    console.Write("\x1b[H");
    console.Write(bytes);
    EXPECT_EQ(Text(1), text) << "after \\e" << bytes.substr(1);
    EXPECT_EQ(Hex(screen.AttributeAt(0, 0)), Hex(attribute)) << "after \\e" << bytes.substr(1);
  }

  console.Write("\x1b[" + std::string(40, '9') + ";" + std::string(40, '9') + "H");
  EXPECT_EQ(Cursor(), std::make_pair(25, 80));
}

TEST_F(AnsiScreen, ResetDropsAHalfReadSequence) {
  console.Write("\x1b[1;31m\x1b[10;10H\x1b[s\x1b[12");
  console.Reset();
  EXPECT_EQ(console.attribute(), 0x07);
  console.Write("m\x1b[u");
  EXPECT_EQ(Text(10), "         m");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(AnsiScreen, RandomBytesKeepTheCursorOnTheScreen) {
  // Mostly bytes that build sequences, so the parser sees deep and broken ones alike.
  constexpr std::string_view kSequenceBytes = "\x1b\x1b\x1b[[[;;;0123456789HfABCDJKmsun?=\r\n\b\t";
  std::mt19937 random(1992);
  std::bernoulli_distribution from_sequence_bytes(0.5);
  std::uniform_int_distribution<int> any_byte(0, 255);
  std::uniform_int_distribution<std::size_t> sequence_byte(0, kSequenceBytes.size() - 1);
  int rings = 0;
  console.set_bell_handler([&] { ++rings; });
  for (int i = 0; i < 300'000; ++i) {
    const char byte = from_sequence_bytes(random) ? kSequenceBytes[sequence_byte(random)]
                                                  : static_cast<char>(any_byte(random));
    console.Write(static_cast<std::uint8_t>(byte));
    ASSERT_GE(screen.cursor_row(), 0);
    ASSERT_LT(screen.cursor_row(), kRows);
    ASSERT_GE(screen.cursor_column(), 0);
    ASSERT_LT(screen.cursor_column(), kColumns);
  }
  EXPECT_GT(rings, 0);
}

}  // namespace
}  // namespace virl
