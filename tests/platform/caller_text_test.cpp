/*
 * Tests the translation between the board's single-byte text and the caller's terminal.
 * ParseCharsetChoice reads the configured charset name, and AppendForCaller converts outgoing
 * bytes to UTF-8 or passes them through for CP437. CallerInput::Take converts typed input back.
 * After ExpectReport it also pulls one cursor-position report out of the input and keeps its
 * column in reported_column. The parameterised cases feed input in several chunks to check the
 * state carried between reads.
 */
#include "platform/caller_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace virl {
namespace {

using namespace std::string_literals;

TEST(CallerText, TheCharsetChoiceReadsItsThreeValues) {
  EXPECT_EQ(ParseCharsetChoice("auto"), CharsetChoice::kAuto);
  EXPECT_EQ(ParseCharsetChoice(""), CharsetChoice::kAuto);
  EXPECT_EQ(ParseCharsetChoice("CP437"), CharsetChoice::kCp437);
  EXPECT_EQ(ParseCharsetChoice("utf8"), CharsetChoice::kUtf8);
  EXPECT_EQ(ParseCharsetChoice("UTF-8"), CharsetChoice::kUtf8);
  // An unknown name falls back to kAuto, as does the empty one. Case and the hyphen in "UTF-8" do
  // not matter.
  EXPECT_EQ(ParseCharsetChoice("latin1"), CharsetChoice::kAuto);
}

TEST(CallerText, Utf8OutputShowsEveryUpperHalfGlyphAndKeepsControlBytes) {
  std::string out;
  AppendForCaller(out, "\xB0\xB1\xB2\xDB\xDC\xDF\xC4\xB3\xDA\xBF\xC0\xD9\xFE\xF9\xFA", CallerCharset::kUtf8);
  EXPECT_EQ(out, "░▒▓█▄▀─│┌┐└┘■∙·");
  out.clear();
  // In UTF-8 mode, bytes below 0x80 pass unchanged, including escape sequences, BEL, BS, FF and
  // DEL.
  AppendForCaller(out, "\x1b[0;1;31;40m\x07\x08\r\n\x0c\x7f", CallerCharset::kUtf8);
  EXPECT_EQ(out, "\x1b[0;1;31;40m\x07\x08\r\n\x0c\x7f");
  out.clear();
  AppendForCaller(out, "\xCD\xFF", CallerCharset::kCp437);
  EXPECT_EQ(out, "\xCD\xFF");
}

struct InputCase {
  const char* name;
  CallerCharset charset;
  bool expect_report;
  std::vector<std::string> chunks;
  std::string out;
  int column;  // of the report taken out; 0: none
};

class CallerInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(CallerInputTest, TakesWhatTheCallerTyped) {
  const InputCase& c = GetParam();
  CallerInput input;
  if (c.expect_report) input.ExpectReport();
  std::string out;
  for (const std::string& chunk : c.chunks)
    input.Take(chunk, c.charset, false, out);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(input.reported_column().value_or(0), c.column);
}

// "\x1b[12;2R" yields column 2 and no output. A report split as "\x1b[1", ";4", "Rx" is held
// across calls and only the "x" passes. A line ending "\n" reaches the board as "\r". Once Enter
// has been typed, a later report passes as typed. UTF-8 input is turned back into single bytes,
// and unknown, broken or control-glyph sequences are dropped, including a lead byte cut off at the
// end of a chunk.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallerInputTest,
    ::testing::Values(
        InputCase{"ReportAnsweringTheProbe", CallerCharset::kCp437, true, {"\x1b[12;2R"}, "", 2},
        InputCase{"ReportSplitAcrossReads", CallerCharset::kCp437, true, {"\x1b[1", ";4", "Rx"}, "x", 4},
        // A terminal in line mode sends the report with the first line.
        InputCase{"ReportBeforeTheFirstLine", CallerCharset::kCp437, true, {"\x1b[1;4RJOHN\n"}, "JOHN\r", 4},
        InputCase{"OtherEscapeSequencesPass", CallerCharset::kCp437, true, {"\x1b[A\x1b[1;2H"}, "\x1b[A\x1b[1;2H", 0},
        InputCase{"AnEscapeKeyIsNotHeldWhenNoReportIsDue", CallerCharset::kCp437, false, {"\x1b"}, "\x1b", 0},
        InputCase{"OnlyTheFirstReportBeforeEnter", CallerCharset::kCp437, true, {"\r\x1b[1;2R"}, "\r\x1b[1;2R", 0},
        InputCase{"Utf8AccentsAndBoxes", CallerCharset::kUtf8, false, {"J\xC3\xBCrg \xE2\x94\x80"}, "J\x81rg \xC4", 0},
        InputCase{"Utf8UnknownAndBrokenDropped", CallerCharset::kUtf8, false, {"a\xE2\x82\xAC" "b\x80" "c\xC3", "d"}, "abcd", 0},
        InputCase{"Utf8GlyphsOfControlBytesDropped", CallerCharset::kUtf8, false, {"\xE2\x98\xBA!"}, "!", 0},
        InputCase{"Cp437BytesPassAsTheyAre", CallerCharset::kCp437, false, {"\x81\xC4\xFF"}, "\x81\xC4\xFF", 0}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(CallerText, RawInputPassesEverything) {
  CallerInput input;
  input.ExpectReport();
  std::string out;
  // With raw input even an expected report, line feeds and UTF-8 bytes pass exactly as typed.
  input.Take("\x1b[1;2R\r\n\n\xC3\xA9"s, CallerCharset::kUtf8, true, out);
  EXPECT_EQ(out, "\x1b[1;2R\r\n\n\xC3\xA9");
}

}  // namespace
}  // namespace virl
