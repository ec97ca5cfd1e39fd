/*
 * Tests Printer, which appends each printed line with CRLF to a file in the board folder. The file
 * is LPT1.TXT, or the path given in VIRL_LPT1 taken relative to that folder. While the file cannot
 * be opened or written, lines are dropped, and a later line tries to open it again.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

TEST(Printer, AppendsLinesWithCrLfToLpt1InTheBoardFolder) {
  testing::ScratchDir board;
  board.Write("LPT1.TXT", "earlier\r\n");
  Printer printer(board.path(), FixedEnvironment({}));
  printer.PrintLine("Caller 17: J. Smith \xB3 2400 bps");
  printer.PrintLine("");
  // The 0xB3 byte goes out unchanged, with no UTF-8 conversion, and an empty line still gets its
  // CRLF.
  EXPECT_EQ(board.Read("LPT1.TXT"), "earlier\r\nCaller 17: J. Smith \xB3 2400 bps\r\n\r\n");
}

TEST(Printer, FileComesFromTheEnvironment) {
  testing::ScratchDir board;
  Printer printer(board.path(), FixedEnvironment({{"VIRL_LPT1", "log/printer.out"}}));
  EXPECT_FALSE(printer.is_open());  // its folder is not there yet
  printer.PrintLine("dropped");
  std::filesystem::create_directory(board.path() / "log");
  // The open is retried on this line and now succeeds, while the earlier line stays lost.
  printer.PrintLine("printed");  // the printer came on line
  EXPECT_TRUE(printer.is_open());
  EXPECT_EQ(board.Read("log/printer.out"), "printed\r\n");
}

class FailingPrinter : public ::testing::TestWithParam<std::string> {};

// The names of the targets below, in their order.
std::string FailingTargetName(std::size_t index) {
  // at() throws if the Values list outgrows these names, so the two lists must keep the same
  // length and order.
  constexpr std::array<const char*, 3> kNames = {"Folder", "DiskFull", "MissingFolder"};
  return kNames.at(index);
}

TEST_P(FailingPrinter, DropsLinesAndCarriesOn) {
  testing::ScratchDir board;
  std::filesystem::create_directory(board.path() / "folder");
  Printer printer(board.path(), FixedEnvironment({{"VIRL_LPT1", GetParam()}}));
  for (int line = 0; line < 3; ++line)
    printer.PrintLine("lost");
  // Only survival is checked: the three lines raise nothing, and the folder used as a target is
  // left a folder.
  EXPECT_TRUE(std::filesystem::is_directory(board.path() / "folder"));
}

INSTANTIATE_TEST_SUITE_P(Targets, FailingPrinter,
                         ::testing::Values("folder",          // cannot be opened
                                           "/dev/full",       // every write fails: disk full
                                           "no/such/dir/x"),  // never there
                         [](const auto& info) { return FailingTargetName(info.index); });

}  // namespace
}  // namespace virl
