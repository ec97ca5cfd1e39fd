// DORINFO1.DEF line by line for the callers that matter, the file's bytes, and the argument
// lines the doors get.
#include "board/drop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/door_menu.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace virl {
namespace {

// One caller to put on the line, the drop file lines expected for that caller, and the text that
// names the generated test.
struct DropCase {
  const char* what;
  const char* name;
  const char* city;
  std::uint8_t level;
  std::int16_t minutes;
  bool local;
  std::int16_t com_port;
  // Lines 2 and 3 (7 and 8 repeat them), 4, 9 and 12.
  const char* first;
  const char* last;
  const char* port;
  const char* city_line;
  const char* minutes_line;
};

class DropFileTest : public ::testing::TestWithParam<DropCase> {
 protected:
  testing::TestBoard t_;
  Board& board() { return t_.board(); }
};

// Checks all thirteen lines DropFileLines builds, with the speed and screen type fixed and the
// varying lines taken from the case.
TEST_P(DropFileTest, LinesForTheCallerOnTheLine) {
  const DropCase& c = GetParam();
  board().caller.name = c.name;
  board().caller.city_state_zip = c.city;
  board().caller.access_level = c.level;
  board().caller.minutes_left = c.minutes;
  board().caller.screen_type = 2;
  board().line.local_mode = c.local;
  board().line.connect_speed = 1200;
  board().config.com_port = c.com_port;
  const std::vector<std::string> expected = {
      "VIRL VERSION 4.0", c.first,     c.last, c.port, "1200 BAUD,N,8,1",    "0", c.first,
      c.last,             c.city_line, "2",    std::to_string(c.level), c.minutes_line, "-1"};
  EXPECT_EQ(DropFileLines(board()), expected);
}

// The first word of the name becomes the first name and the rest the last, so a one-word name
// leaves the first empty. A level-9 caller gets 120 minutes whatever is left, and a local call
// reports COM0 whatever the port. The city line drops the last six characters, so seven characters
// leave one and five leave none.
INSTANTIATE_TEST_SUITE_P(
    Callers, DropFileTest,
    ::testing::Values(
        DropCase{"OneWordName", "MERLIN", "AVALON, XX 00001", 5, 42, false, 1, "", "MERLIN",
                 "COM1", "AVALON, XX", "42"},
        DropCase{"FirstAndLastWithZip", "ADA LOVELACE", "SPRINGFIELD, IL 62704", 3, 17, false, 2,
                 "ADA", "LOVELACE", "COM2", "SPRINGFIELD, IL", "17"},
        DropCase{"MiddleNameStaysWithTheLast", "JOHN Q PUBLIC", "ANYTOWN, NY 10001", 2, 5, false, 1,
                 "JOHN", "Q PUBLIC", "COM1", "ANYTOWN, NY", "5"},
        DropCase{"SysopAlwaysHas120", "THE SYSOP", "HOME, CA 90210", 9, 3, false, 1, "THE",
                 "SYSOP", "COM1", "HOME, CA", "120"},
        DropCase{"LocalCallIsCom0", "ADA LOVELACE", "SHORT", 4, 60, true, 2, "ADA", "LOVELACE",
                 "COM0", "", "60"},
        DropCase{"SevenCharactersLeaveOne", "A B", "X 12345", 1, 1, false, 1, "A", "B", "COM1",
                 "X", "1"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.what); });

TEST(WriteDropFileTest, ThirteenCrLfLinesInTheMainDirectory) {
  testing::TestBoard t;
  testing::CurrentDirectory inside(t.directory().path());
  t.directory().Write("MAIN/.keep", "");
  Board& board = t.board();
  // The drop file goes under the main path, which resolves from the scratch directory made current
  // just above.
  board.config.main_path = "MAIN\\";
  board.caller.name = "ADA LOVELACE";
  board.caller.city_state_zip = "LONDON, UK 12345";
  board.caller.access_level = 5;
  board.caller.minutes_left = 30;
  board.line.connect_speed = 2400;
  // A longer older file is written first, so any bytes left past the new content would show in the
  // comparison.
  t.directory().Write("MAIN/DORINFO1.DEF", "an older file, longer than the new one\r\n");
  WriteDropFile(board);
  EXPECT_EQ(t.directory().Read("MAIN/DORINFO1.DEF"),
            "VIRL VERSION 4.0\r\nADA\r\nLOVELACE\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nADA\r\n"
            "LOVELACE\r\nLONDON, UK\r\n1\r\n5\r\n30\r\n-1\r\n");
}

// The argument line starts with /C, names DOOR<n>.BAT with the door number unpadded, adds the call
// kind, and ends in one blank.
TEST(DoorArgumentsTest, TheBatchFileAndTheCallKindEndInOneBlank) {
  EXPECT_EQ(DoorArguments(7, false), "/C DOOR7.BAT REMOTE ");
  EXPECT_EQ(DoorArguments(7, true), "/C DOOR7.BAT LOCAL ");
  EXPECT_EQ(DoorArguments(99, false), "/C DOOR99.BAT REMOTE ");
}

}  // namespace
}  // namespace virl
