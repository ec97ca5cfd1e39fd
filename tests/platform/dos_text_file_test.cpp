/*
 * Checks the DOS text file layer: SplitTextLines turns raw bytes into lines, WriteTextFile and
 * ReadTextFile carry lines through a file with CR LF endings, and AppendTextFile adds lines to a
 * file that may not exist yet. Table cases run through parameterised suites named after each case,
 * and each file test works in its own ScratchDir. The append cases fix how a trailing Ctrl-Z and
 * an unfinished last line are handled, and a disk that fills mid-append must leave the old bytes
 * as they were.
 */
#include "platform/dos_text_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string name;
  std::string text;
  Lines lines;
};

// Test names and failure reports show the case by its name.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

// Either CR LF or a bare LF ends a line, and a last line without an end still counts. The first
// Ctrl-Z ends the text even inside a line. A CR not followed by LF stays in the line, and other
// bytes pass unchanged.
const std::vector<SplitCase> kSplitCases = {
    {"Empty", "", {}},
    {"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
    {"LfAlone", "one\ntwo\n", {"one", "two"}},
    {"Mixed", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
    {"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
    {"EmptyLinesCount", "\r\n\r\nx\r\n", {"", "", "x"}},
    {"CtrlZEndsTheText", "one\r\ntwo\r\n\x1A", {"one", "two"}},
    {"CtrlZEndsALineWithoutEnd", "one\r\ntwo\x1Ajunk\r\n", {"one", "two"}},
    {"LoneCrStaysInTheLine", "a\rb\r\n", {"a\rb"}},
    {"Cp437BytesAsTheyAre", "\xB0\xB1\xB2 \x82t\xE9\r\n", {"\xB0\xB1\xB2 \x82t\xE9"}},
};

class TextSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextSplit, SplitsLines) {
  EXPECT_EQ(SplitTextLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return info.param.name; });

TEST(TextFile, WrittenLinesEndInCrLfAndReadBack) {
  testing::ScratchDir scratch;
  const auto path = scratch.path() / "BULLETIN.TXT";
  const Lines lines = {"Welcome \xCD\xCD", "", "bye"};
  ASSERT_EQ(WriteTextFile(path, lines), kDosOk);
  // The empty middle line is written as a bare CR LF, so the file holds two line ends in a row.
  EXPECT_EQ(scratch.Read("BULLETIN.TXT"), "Welcome \xCD\xCD\r\n\r\nbye\r\n");
  EXPECT_EQ(ReadTextFile(path).value(), lines);
  // A missing file comes back as an error value, not as an empty list of lines.
  EXPECT_EQ(ReadTextFile(scratch.path() / "NONE.TXT").error(), kDosFileNotFound);
}

struct AppendCase {
  std::string name;
  std::optional<std::string> before;  // nothing: no file yet
  Lines added;
  std::string after;
};

// Test names and failure reports show the case by its name.
void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.name;
}

// Before the new lines go in, Ctrl-Z bytes at the end are dropped and text after a Ctrl-Z in the
// last block is cut. A last line without CR LF is ended first, but an LF-only ending is left as it
// is.
const std::vector<AppendCase> kAppendCases = {
    {"CreatesMissingFile", std::nullopt, {"a", "b"}, "a\r\nb\r\n"},
    {"AddsAtTheEnd", "x\r\n", {"a"}, "x\r\na\r\n"},
    {"OverwritesCtrlZ", "x\r\n\x1A", {"a"}, "x\r\na\r\n"},
    {"CutsAtCtrlZInLastBlock", "x\r\n\x1Ajunk", {"a"}, "x\r\na\r\n"},
    {"RemovesCtrlZEvenWithNothingToAdd", "x\r\n\x1A\x1A", {}, "x\r\n"},
    {"EndsAnUnfinishedLineFirst", "x\r\npart", {"a"}, "x\r\npart\r\na\r\n"},
    {"EndsALineCutByCtrlZ", "x\x1A", {"a"}, "x\r\na\r\n"},
    {"LfOnlyFileIsLeftAsItIs", "x\n", {"a"}, "x\na\r\n"},
};

class TextAppend : public ::testing::TestWithParam<AppendCase> {};

TEST_P(TextAppend, AppendsLikeDos) {
  const AppendCase& c = GetParam();
  testing::ScratchDir scratch;
  if (c.before) scratch.Write("CALLERS.LOG", *c.before);
  ASSERT_EQ(AppendTextFile(scratch.path() / "CALLERS.LOG", c.added), kDosOk);
  EXPECT_EQ(scratch.Read("CALLERS.LOG"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Files, TextAppend, ::testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return info.param.name; });

TEST(TextFile, AppendLooksForCtrlZOnlyInTheLastBlock) {
  testing::ScratchDir scratch;
  // The Ctrl-Z sits 203 bytes before the end, beyond the block that AppendTextFile scans, so it
  // survives. The file already ends in CR LF, so the new line follows directly.
  const std::string early = "x\x1A" + std::string(200, 'y') + "\r\n";
  scratch.Write("CALLERS.LOG", early);
  ASSERT_EQ(AppendTextFile(scratch.path() / "CALLERS.LOG", {"a"}), kDosOk);
  EXPECT_EQ(scratch.Read("CALLERS.LOG"), early + "a\r\n");
}

}  // namespace
}  // namespace virl

namespace virl {
namespace {

// A line that does not fit whole is not appended at all: no partial line for the next one to
// run into.
TEST(TextFile, AnAppendCutShortLeavesTheFileAsItWas) {
  testing::ScratchDir scratch;
  const std::string old_text = "* LOG *  :  ADA LOVELACE\r\n";
  scratch.Write("BOARDREC.BBS", old_text);
  {
    // The limit is 10 bytes past the 26-byte old text, while the new line needs 62 bytes with its
    // CR LF.
    const testing::DiskFullAt disk_full(old_text.size() + 10);
    EXPECT_EQ(AppendTextFile(scratch.path() / "BOARDREC.BBS", {std::string(60, 'x')}),
              kDosDiskWriteError);
  }
  EXPECT_EQ(scratch.Read("BOARDREC.BBS"), old_text);
}

}  // namespace
}  // namespace virl
