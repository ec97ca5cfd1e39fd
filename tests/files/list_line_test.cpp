// The pieces of a section list and of FILES.BBS that need no caller: the size and date
// columns, the whole entry line, the header, the 18-byte record and the file-name rule.
#include "files/list_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "files/file_entry_codec.h"
#include "files/file_names.h"
#include "files/file_sections.h"
#include "platform/clock.h"
#include "platform/dos_date.h"

namespace virl {
namespace {

// Builds a packed DOS date from only a year, month and day, the form the date column of a list
// line reads.
std::uint32_t Packed(int year, int month, int day) {
  return PackDosDateTime(DateTime{.year = year, .month = month, .day = day});
}

// The cases show the rule: bytes are taken as whole 128-byte blocks, truncated, and eight blocks
// make a K, rounded up. 1100 bytes is 8 blocks and 1K, while 1152 is 9 blocks and 2K. An empty
// file still shows 1K, and the figure never passes 9999.
TEST(ListLine, SizeIsWholeBlocksOfEightToTheKAtLeastOne) {
  struct Case {
    std::uint64_t bytes;
    int k;
  };
  // The last case, 2^34 bytes, shows the 9999 cap holds even for sizes far past four digits.
  for (const Case c :
       {Case{0, 1}, Case{127, 1}, Case{1100, 1}, Case{1152, 2}, Case{10240, 10}, Case{10241, 10},
        Case{1024 * 9999, 9999}, Case{4194304, 4096}, Case{std::uint64_t{1} << 34, 9999}}) {
    EXPECT_EQ(SizeInK(c.bytes), c.k) << c.bytes << " bytes";
  }
}

// The description starts at column 38 and is blank-filled to 40 columns, so every entry line has
// the fixed length kListLineLength.
TEST(ListLine, EntryLineHasItsColumns) {
  const std::string line =
      ListLine("README.TXT", 1152, Packed(1992, 3, 5), "A short text about the board");
  EXPECT_EQ(line, "README.TXT       2K Bytes   MAR 1992  A short text about the board            ");
  EXPECT_EQ(line.size(), kListLineLength);
  // The size is right-aligned before "K Bytes", and the date shows as a three-letter upper-case
  // month and a four-digit year.
  EXPECT_EQ(ListLine("A", 0, Packed(2026, 12, 1), "x").substr(12, 20), "     1K Bytes   DEC ");
  EXPECT_EQ(ListLine("B", 10240, Packed(2026, 1, 1), "").substr(14, 11), "  10K Bytes");
  // A description is cut to its 40 columns; the line never grows.
  EXPECT_EQ(ListLine("C", 0, Packed(2026, 1, 1), std::string(60, 'd')).size(), kListLineLength);
}

// The header is a rule of 78 bytes of 0xCD, the title indented sixteen blanks, the same rule
// again, and a line of 19 blanks.
TEST(ListLine, HeaderIsTwoRulesAroundTheTitleAndABlankLine) {
  const auto header = ListHeader("Utilities");
  ASSERT_EQ(header.size(), 4u);
  EXPECT_EQ(header[0], std::string(78, '\xCD'));
  EXPECT_EQ(header[1], "                <><>  Utilities FILES SECTION  <><>");
  EXPECT_EQ(header[2], header[0]);
  EXPECT_EQ(header[3], std::string(19, ' '));
  // A lookup by name that walks a whole list must pass over these four header lines.
  for (const std::string& line : header)
    EXPECT_FALSE(IsLineOf(line, "A")) << "a header line is no file's line";
}

// IsLineOf compares the first twelve columns with the name blank-filled to twelve. A prefix of the
// name never matches, and neither does a line shorter than twelve columns.
TEST(ListLine, TheKeyIsTheNameBlankFilledToTwelve) {
  const std::string line = ListLine("GAME.ZIP", 0, 0, "");
  EXPECT_TRUE(IsLineOf(line, "GAME.ZIP"));
  EXPECT_FALSE(IsLineOf(line, "GAME"));
  EXPECT_FALSE(IsLineOf(line, "GAME.ZI"));
  EXPECT_FALSE(IsLineOf("GAME.ZIP", "GAME.ZIP")) << "a line too short for its key";
}

// Record layout: byte 0 holds the name length, the name follows from byte 1 with zero fill after
// it, byte 15 holds the section, and bytes 16–17 hold the signed access count, low byte first. For
// example, -2 is stored as FE FF.
TEST(FileEntryCodec, FieldsLieAtTheirOffsets) {
  const FileEntry entry{.name = "DEMO.ZIP", .section = 7, .accesses = -2};
  const FileEntryBytes bytes = EncodeFileEntry(entry);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[1]), 8), "DEMO.ZIP");
  EXPECT_EQ(bytes[9], 0);
  EXPECT_EQ(bytes[15], 7);
  EXPECT_EQ(bytes[16], 0xFE);
  EXPECT_EQ(bytes[17], 0xFF);
  const FileEntry back = DecodeFileEntry(bytes);
  EXPECT_EQ(back.name, "DEMO.ZIP");
  EXPECT_EQ(back.section, 7);
  EXPECT_EQ(back.accesses, -2);
}

// A stored length of 200 decodes to only the 14 characters the name field holds.
TEST(FileEntryCodec, ALengthPastTheCapacityIsCut) {
  FileEntryBytes bytes{};
  bytes[0] = 200;
  for (int i = 1; i <= 14; ++i)
    bytes[static_cast<std::size_t>(i)] = 'A';
  EXPECT_EQ(DecodeFileEntry(bytes).name.size(), 14u);
}

// Accepted names are one to eight upper-case characters, optionally followed by a dot and up to
// three more; '-' and '_' are allowed. Anything with a second dot, a blank, lower case, a path
// separator or a drive colon is refused.
TEST(FileNames, AcceptedAndRefusedNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  for (const Case c :
       {Case{"A.B", true}, Case{"README", true}, Case{"FILE-1_2.ZIP", true}, Case{"X.", true},
        Case{"ABCDEFGH.ABC", true}, Case{".ZIP", false}, Case{"ABCDEFGHI", false},
        Case{"ABC.DEFG", false}, Case{"A.B.C", false}, Case{"A B", false},
        Case{"readme.txt", false}, Case{"", false}, Case{"..", false}, Case{"..\\X", false},
        Case{"A\\B", false}, Case{"A/B", false}, Case{"C:X", false}, Case{"ABCDEFGHIJ.Z", false}}) {
    EXPECT_EQ(IsValidFileName(c.name), c.valid) << '"' << c.name << '"';
  }
}

// The number appears in plain decimal with no padding.
TEST(Sections, ListNamesCountInDecimal) {
  EXPECT_EQ(SectionListName(3), "DIR3.BBS");
  EXPECT_EQ(SectionListName(12), "DIR12.BBS");
}

// Sections count from 1 to file_sections, so 0 and 5 give none here. The fourth argument limits
// the length of the whole path: "C:\FILES\GAMES\DEMO.ZIP" is 23 characters, so a limit of 22
// yields none rather than a cut path.
TEST(Sections, PathsOfInvalidNamesAndTooLongPathsAreNone) {
  BoardConfig config;
  config.file_sections = 4;
  config.file_section_paths[1] = "C:\\FILES\\GAMES\\";
  EXPECT_EQ(SectionFilePath(config, "DEMO.ZIP", 1), "C:\\FILES\\GAMES\\DEMO.ZIP");
  EXPECT_EQ(SectionFilePath(config, "..", 1), std::nullopt);
  EXPECT_EQ(SectionFilePath(config, "DEMO.ZIP", 0), std::nullopt);
  EXPECT_EQ(SectionFilePath(config, "DEMO.ZIP", 5), std::nullopt);
  EXPECT_EQ(SectionFilePath(config, "DEMO.ZIP", 1, 23), "C:\\FILES\\GAMES\\DEMO.ZIP");
  EXPECT_EQ(SectionFilePath(config, "DEMO.ZIP", 1, 22), std::nullopt) << "cut means not found";
}

}  // namespace
}  // namespace virl
