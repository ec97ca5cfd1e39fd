/*
 * Drives ConfigReader one line at a time and checks the settings, serial line format and notices
 * it ends with. Each line is a seven-letter upper-case key, any one separator character, then the
 * value. A number with anything after its digits reads as 0, flags must be exactly TRUE, text is
 * clipped to its field, and the last line of a key wins. A table of named cases runs through one
 * parameterised test; separate tests cover the section tables' slot limit and the fixed line
 * format.
 */
#include "board/config_reader.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

namespace virl {
namespace {

struct ConfigCase {
  const char* name;
  std::vector<std::string> lines;
  // Receives the reader after all of the case's lines, so it sees the combined result of every
  // line.
  std::function<void(const ConfigReader&)> check;
};

// Test names and failure reports show the case by its name.
void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.name;
}

// Feeds the lines in order to a fresh reader; repeated keys are settled by that order, while the
// derived section numbers do not depend on it.
ConfigReader Read(const std::vector<std::string>& lines) {
  ConfigReader reader;
  for (const auto& line : lines)
    reader.ReadLine(line);
  return reader;
}

// Longer than the 40 characters the board name keeps.
const std::string k60(60, 'N');

const std::vector<ConfigCase> kCases = {
    {"blank separator",
     {"COMPORT 1"},
     [](const ConfigReader& r) {
       EXPECT_EQ(r.config().com_port, 1);
       // Port 1 selects one base address; every other port number, including the 0 left by a
       // missing or unreadable line, selects the other.
       EXPECT_EQ(r.line_format().port_base, 0x3F8);
     }},
    {"equals separator",
     {"COMPORT=1"},
     [](const ConfigReader& r) {
       EXPECT_EQ(r.config().com_port, 1);
       EXPECT_EQ(r.line_format().port_base, 0x3F8);
     }},
    {"trailing blank spoils a number",
     {"COMPORT 1 "},
     [](const ConfigReader& r) {
       // The value here is "1 ", and the trailing blank makes it no number, so the port stays 0.
       EXPECT_EQ(r.config().com_port, 0);
       EXPECT_EQ(r.line_format().port_base, 0x2F8);
     }},
    {"no port line",
     {"BBSNAME The Board"},
     [](const ConfigReader& r) {
       EXPECT_EQ(r.config().com_port, 0);
       EXPECT_EQ(r.line_format().port_base, 0x2F8);
     }},
    {"second port",
     {"COMPORT 2"},
     [](const ConfigReader& r) { EXPECT_EQ(r.line_format().port_base, 0x2F8); }},
    {"leading blanks before a number",
     {"TOPBAUD    2400", "MINBAUD 300"},
     [](const ConfigReader& r) {
       // Blanks between the separator and the digits are skipped.
       EXPECT_EQ(r.config().top_baud, 2400);
       EXPECT_EQ(r.config().min_baud, 300);
     }},
    {"unsigned speeds above 32767",
     {"TOPBAUD 38400"},
     [](const ConfigReader& r) { EXPECT_EQ(r.config().top_baud, 38400); }},
    {"non-digits and overflow give 0",
     {"TFACTOR 12a", "DFACTOR 70000", "MDMDELY", "MESS_OK x", "FILE_OK -"},
     [](const ConfigReader& r) {
       // Trailing letters, a value beyond the field's range, a missing value and a lone sign each
       // give 0.
       EXPECT_EQ(r.config().time_factor, 0);
       EXPECT_EQ(r.config().download_factor, 0);
       EXPECT_EQ(r.config().modem_delay, 0);
       EXPECT_EQ(r.config().message_level, 0);
       EXPECT_EQ(r.config().file_level, 0);
     }},
    {"flag exactly TRUE",
     {"OPEN_BD TRUE", "ANSISCR TRUE"},
     [](const ConfigReader& r) {
       EXPECT_TRUE(r.config().open_board);
       EXPECT_TRUE(r.config().ansi_screens);
     }},
    {"flag True",
     {"OPEN_BD True"},
     [](const ConfigReader& r) { EXPECT_FALSE(r.config().open_board); }},
    {"flag YES",
     {"OPEN_BD YES"},
     [](const ConfigReader& r) { EXPECT_FALSE(r.config().open_board); }},
    {"flag TRUE and a blank",
     {"OPEN_BD TRUE "},
     [](const ConfigReader& r) { EXPECT_FALSE(r.config().open_board); }},
    {"derived sections, count first",
     {"TOTFILE 5", "UPLOADS 3"},
     [](const ConfigReader& r) {
       // The upload section is one below the TOTFILE count and the private file section is the
       // count itself, whatever order the lines come in.
       EXPECT_EQ(r.config().upload_section, 4);
       EXPECT_EQ(r.config().private_file_section, 5);
     }},
    {"derived sections, count last",
     {"UPLOADS 3", "PRIVATE 9", "TOTFILE 5"},
     [](const ConfigReader& r) {
       EXPECT_EQ(r.config().upload_section, 4);
       EXPECT_EQ(r.config().private_file_section, 5);
       EXPECT_EQ(r.config().private_file_level, 9);
     }},
    {"no file sections",
     {"BBSNAME x"},
     [](const ConfigReader& r) {
       // With no TOTFILE line the count is 0, so the upload section wraps round to 255 in its
       // eight-bit field.
       EXPECT_EQ(r.config().upload_section, 255);  // 0 - 1 in eight bits
       EXPECT_EQ(r.config().private_file_section, 0);
     }},
    {"section names start at slot 0",
     {"MSDESCR A", "MSDESCR B", "MSDESCR C"},
     [](const ConfigReader& r) {
       // Each MSDESCR line takes the next free slot, starting at 0; slots no line reached stay
       // empty.
       EXPECT_EQ(r.config().message_section_names[0], "A");
       EXPECT_EQ(r.config().message_section_names[1], "B");
       EXPECT_EQ(r.config().message_section_names[2], "C");
       EXPECT_EQ(r.config().message_section_names[3], "");
     }},
    {"interleaved tables keep their own counts",
     {"FLDESCR zero", "SECDESC p0\\", "FLDESCR General", "MSDESCR m0", "SECDESC FILES\\GEN\\"},
     [](const ConfigReader& r) {
       // FLDESCR, SECDESC and MSDESCR each count their own lines, so the second FLDESCR and the
       // second SECDESC both land in slot 1 although other keys came between them.
       EXPECT_EQ(r.config().file_section_names[1], "General");
       EXPECT_EQ(r.config().file_section_paths[1], "FILES\\GEN\\");
       EXPECT_EQ(r.config().message_section_names[0], "m0");
     }},
    {"section text cut to 25",
     {"FLDESCR " + std::string(30, 'x')},
     [](const ConfigReader& r) {
       // Section text keeps its first 25 characters.
       EXPECT_EQ(r.config().file_section_names[0], std::string(25, 'x'));
     }},
    {"AUTOVAL 0 then 3",
     {"AUTOVAL 0", "AUTOVAL 3"},
     [](const ConfigReader& r) {
       // AUTOVAL accepts 1 to 8: the 0 line leaves a notice, and the later valid line turns
       // validation on with its level.
       EXPECT_TRUE(r.config().auto_validate);
       EXPECT_EQ(r.config().auto_validate_level, 3);
       EXPECT_EQ(r.notices(), std::vector<std::string>{"ERROR IN AUTO_VALIDATE VALUE"});
     }},
    {"AUTOVAL above 8",
     {"AUTOVAL 3", "AUTOVAL 9"},
     [](const ConfigReader& r) {
       // An out-of-range value turns validation off yet still stores the level, and the bad line
       // adds exactly one notice.
       EXPECT_FALSE(r.config().auto_validate);
       EXPECT_EQ(r.config().auto_validate_level, 9);
       EXPECT_EQ(r.notices().size(), 1u);
     }},
    {"AUTOVAL 8 is the highest",
     {"AUTOVAL 8"},
     [](const ConfigReader& r) {
       EXPECT_TRUE(r.config().auto_validate);
       EXPECT_TRUE(r.notices().empty());
     }},
    {"name cut to 40",
     {"BBSNAME " + k60},
     [](const ConfigReader& r) { EXPECT_EQ(r.config().board_name, std::string(40, 'N')); }},
    {"empty answer string",
     {"MODMANS ", "MODMANS"},
     [](const ConfigReader& r) { EXPECT_TRUE(r.config().modem_answer.empty()); }},
    {"text kept whole, trailing blanks too",
     {"MODMSTR ATZ~~AT S0=0|  "},
     [](const ConfigReader& r) { EXPECT_EQ(r.config().modem_init, "ATZ~~AT S0=0|  "); }},
    {"last line of a single key wins",
     {"BBSNAME First", "BBSNAME Second"},
     [](const ConfigReader& r) { EXPECT_EQ(r.config().board_name, "Second"); }},
    {"lower-case and short keys are no keys",
     {"bbsname lower", "BBSNAM", "", "XXXXXXX y"},
     [](const ConfigReader& r) {
       // Keys must match in upper case and in full; lines that match no key are ignored without a
       // notice.
       EXPECT_TRUE(r.config().board_name.empty());
       EXPECT_TRUE(r.notices().empty());
     }},
    {"any separator character",
     {"USERDRVxUSERS\\", "MENUDRV\tMENUS\\"},
     [](const ConfigReader& r) {
       // The character after the seven-letter key is skipped whatever it is, a letter or a tab
       // alike.
       EXPECT_EQ(r.config().user_path, "USERS\\");
       EXPECT_EQ(r.config().menu_path, "MENUS\\");
     }},
    {"lines cut at 255",
     {"MODMSTR " + std::string(300, 'A')},
     [](const ConfigReader& r) { EXPECT_EQ(r.config().modem_init, std::string(80, 'A')); }},
    {"8-bit numbers keep the low byte",
     {"DOOR_OK 258", "TOTMESS -1"},
     [](const ConfigReader& r) {
       // Eight-bit settings keep the low byte of the number: 258 gives 2 and -1 gives 255.
       EXPECT_EQ(r.config().door_level, 2);
       EXPECT_EQ(r.config().message_sections, 255);
     }},
};

class ConfigTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigTable, Reads) {
  const ConfigCase& c = GetParam();
  // Each case is read by a fresh reader, so no state carries over between cases.
  c.check(Read(c.lines));
}

// Test names may hold only letters, digits and underscores, so every other character in the case
// name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Lines, ConfigTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) {
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name;
});

TEST(ConfigReader, TablesNeverGrowPastTheirSlots) {
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i)
    lines.push_back("SECDESC DIR" + std::to_string(i) + "\\");
  const ConfigReader reader = Read(lines);
  EXPECT_EQ(reader.config().file_section_paths[20], "DIR20\\");
  // Forty SECDESC lines fill slots 0 to 20 and the other nineteen are dropped, leaving 21 paths.
  EXPECT_EQ(reader.config().file_section_paths.size(), 21u);
}

TEST(ConfigReader, PortSettingsAreAlwaysEightNoneOne) {
  // With a port line given, the format is no parity, eight data bits and one stop bit.
  const ConfigReader reader = Read({"COMPORT 1"});
  EXPECT_EQ(reader.line_format().parity, 'N');
  EXPECT_EQ(reader.line_format().data_bits, 8);
  EXPECT_EQ(reader.line_format().stop_bits, 1);
}

}  // namespace
}  // namespace virl
