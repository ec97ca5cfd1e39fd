/*
 * Table-driven tests of TranslateTerminalKey, which turns one terminal key event (a character or a
 * key code, with or without ALT) into the PC keyboard entries, each an ASCII byte plus a scan
 * code, that a DOS program reads. Builder helpers make the terminal side, Ext and kEsc make the PC
 * side, and each Case row runs as its own named test through value parameterisation. An empty
 * expected list means the event gives no key at all, and a two-entry list means ESC followed by
 * the key.
 */
#include "platform/key_translation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace virl {

// Failures show keys as the probe does: ASCII:scan in hex.
static void PrintTo(const PcKey& key, std::ostream* os) {
  // The buffer fits two hex pairs, the colon and the terminating NUL.
  char text[8];
  std::snprintf(text, sizeof text, "%02X:%02X", key.ascii, key.scan);
  *os << text;
}

namespace {

// The middle field carries the character or code, the first marks a key code rather than a
// character, and the last marks ALT.
TerminalKey Char(char32_t ch) {
  return {false, static_cast<std::uint32_t>(ch), false};
}
TerminalKey AltChar(char32_t ch) {
  return {false, static_cast<std::uint32_t>(ch), true};
}
TerminalKey Code(std::uint32_t code) {
  return {true, code, false};
}
TerminalKey AltCode(std::uint32_t code) {
  return {true, code, true};
}

// An ASCII byte of zero marks an extended key, which a program reads as NUL and then the scan
// code.
PcKey Ext(std::uint8_t scan) {
  return {0, scan};
}
constexpr PcKey kEsc{27, 0x01};

struct Case {
  std::string name;
  TerminalKey key;
  std::vector<PcKey> expected;
};

// A failing case is named by its label instead of a dump of its fields.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class TranslateTerminalKeyTest : public ::testing::TestWithParam<Case> {};

TEST_P(TranslateTerminalKeyTest, GivesThePcKeys) {
  const Case& c = GetParam();
  // Whole vectors are compared, so an extra or missing entry fails just as a wrong one does.
  EXPECT_EQ(TranslateTerminalKey(c.key), c.expected);
}

// F1, F5 and F9 step one scan code per key from 0x3B. Both letter cases give the same ALT scan
// code. Control letters keep their letter's scan code, so Ctrl-A and 'a' share 0x1E. Enter,
// Backspace and Home each come from several terminal forms. CP437 characters beyond ASCII carry
// scan code 0. Characters outside CP437 give nothing, and so does the smiley glyph, even though
// CP437 draws it for byte 1.
const Case kCases[] = {
    // Function keys, plain and with ALT.
    {"F1", Code(term_key::F(1)), {Ext(0x3B)}},
    {"F5", Code(term_key::F(5)), {Ext(0x3F)}},
    {"F9", Code(term_key::F(9)), {Ext(0x43)}},
    {"F10", Code(term_key::F(10)), {Ext(scan::kF10)}},
    {"AltF1", AltCode(term_key::F(1)), {Ext(0x68)}},
    {"F13HasNoPcCode", Code(term_key::F(13)), {}},
    // The sysop's ALT commands, either letter case.
    {"AltC", AltChar('c'), {Ext(scan::kAltC)}},
    {"AltShiftC", AltChar('C'), {Ext(scan::kAltC)}},
    {"AltD", AltChar('d'), {Ext(scan::kAltD)}},
    {"AltN", AltChar('N'), {Ext(scan::kAltN)}},
    {"AltT", AltChar('t'), {Ext(scan::kAltT)}},
    {"AltX", AltChar('x'), {Ext(scan::kAltX)}},
    {"AltQ", AltChar('q'), {Ext(0x10)}},
    {"AltM", AltChar('M'), {Ext(0x32)}},
    {"Alt1", AltChar('1'), {Ext(0x78)}},
    {"Alt0", AltChar('0'), {Ext(0x81)}},
    // ESC before a key that ALT does not change: both keys, as pressed.
    {"EscThenEnter", AltChar('\r'), {kEsc, {13, 0x1C}}},
    {"EscThenUp", AltCode(term_key::kUp), {kEsc, Ext(0x48)}},
    {"EscThenUnmappable", AltChar(U'€'), {kEsc}},
    // Editing keys.
    {"EnterAsCarriageReturn", Char('\r'), {{13, 0x1C}}},
    {"EnterAsLineFeed", Char('\n'), {{13, 0x1C}}},
    {"EnterKeyCode", Code(term_key::kEnter), {{13, 0x1C}}},
    {"BackspaceKeyCode", Code(term_key::kBackspace), {{8, 0x0E}}},
    {"BackspaceAsDel", Char(127), {{8, 0x0E}}},
    {"BackspaceAsCtrlH", Char(8), {{8, 0x0E}}},
    {"EscAlone", Char(27), {kEsc}},
    {"Tab", Char('\t'), {{9, 0x0F}}},
    {"ShiftTab", Code(term_key::kBackTab), {Ext(0x0F)}},
    // Control letters keep their codes; the scan code is the letter key's.
    {"CtrlA", Char(1), {{1, 0x1E}}},
    {"CtrlQ", Char(17), {{17, 0x10}}},
    {"CtrlZ", Char(26), {{26, 0x2C}}},
    // Cursor block.
    {"Up", Code(term_key::kUp), {Ext(0x48)}},
    {"Down", Code(term_key::kDown), {Ext(0x50)}},
    {"Left", Code(term_key::kLeft), {Ext(0x4B)}},
    {"Right", Code(term_key::kRight), {Ext(0x4D)}},
    {"Home", Code(term_key::kHome), {Ext(0x47)}},
    {"HomeAsFind", Code(term_key::kFind), {Ext(0x47)}},
    {"End", Code(term_key::kEnd), {Ext(0x4F)}},
    {"PageUp", Code(term_key::kPageUp), {Ext(0x49)}},
    {"PageDown", Code(term_key::kPageDown), {Ext(0x51)}},
    {"Insert", Code(term_key::kInsert), {Ext(0x52)}},
    {"Delete", Code(term_key::kDelete), {Ext(0x53)}},
    // Printable characters: ASCII with its key's scan code, the rest as CP437 bytes.
    {"LowerA", Char('a'), {{'a', 0x1E}}},
    {"UpperA", Char('A'), {{'A', 0x1E}}},
    {"Space", Char(' '), {{' ', 0x39}}},
    {"Digit7", Char('7'), {{'7', 0x08}}},
    {"QuestionMark", Char('?'), {{'?', 0x35}}},
    {"Tilde", Char('~'), {{'~', 0x29}}},
    {"EAcute", Char(U'é'), {{0x82, 0}}},
    {"BoxDoubleHorizontal", Char(U'═'), {{0xCD, 0}}},
    {"Pound", Char(U'£'), {{0x9C, 0}}},
    {"EuroIsNotInTheCodePage", Char(U'€'), {}},
    {"SmileyGlyphIsNotCtrlA", Char(U'☺'), {}},
    // Not keys at all.
    {"Resize", Code(term_key::kResize), {}},
    {"UnknownKeyCode", Code(0777), {}},
};

// Test names come from each case's name, so gtest requires the names to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, TranslateTerminalKeyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace virl
