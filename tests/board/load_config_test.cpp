/*
 * Tests LoadConfig on settings files in a scratch board directory. Each test builds a Machine with
 * an empty fixed environment, then a Board on it, and checks board.config, board.line and the
 * machine's video memory. One test loads the demo board's VIRL.CNF; a death test checks that a
 * missing file exits with status one.
 */
#include "board/load_config.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/scratch_dir.h"

namespace virl {
namespace {

using testing::CurrentDirectory;
using testing::ScratchDir;

// The empty fixed environment keeps host variables out; the death test passes stderr so the exit
// message can be matched.
MachineOptions QuietMachine(const ScratchDir& dir, std::FILE* transcript = nullptr) {
  MachineOptions options;
  options.environment = FixedEnvironment({});
  options.board_directory = dir.path();
  options.transcript = transcript;
  return options;
}

// Text of one video row with trailing blanks cut; an all-blank row gives "" because npos + 1 wraps
// to 0.
std::string Row(const VideoMemory& video, int row) {
  const auto text = video.RowText(row);
  std::string s(text.begin(), text.end());
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(LoadConfig, FillsTheSettingsAndTheLineFromTheFile) {
  ScratchDir dir;
  // One line ends in a bare \n and MSDESCR appears twice; the later value must land as section 1's
  // name, and TOTFILE 3 must give upload_section 2.
  dir.Write("virl.cnf",
            "BBSNAME Test Board\r\nCOMPORT 1\r\nTOTFILE 3\nAUTOVAL 0\r\nMSDESCR x\r\n"
            "MSDESCR General\r\n");
  CurrentDirectory here(dir.path());
  Machine machine(QuietMachine(dir));
  Board board(machine);
  LoadConfig(board);
  EXPECT_EQ(board.config.board_name, "Test Board");
  EXPECT_EQ(board.config.upload_section, 2);
  EXPECT_EQ(board.config.message_section_names[1], "General");
  // COMPORT 1 must give this port base and an 8, N, 1 line.
  EXPECT_EQ(board.line.port_base, 0x3F8);
  EXPECT_EQ(board.line.parity, 'N');
  EXPECT_EQ(board.line.data_bits, 8);
  EXPECT_EQ(board.line.stop_bits, 1);
  // The settings' complaint is a line of its own on the local screen.
  EXPECT_EQ(Row(machine.video(), 0), "ERROR IN AUTO_VALIDATE VALUE");
  // The cursor sits at the start of the next row, so the complaint ended its own line.
  EXPECT_EQ(machine.video().cursor_row(), 1);
  EXPECT_EQ(machine.video().cursor_column(), 0);
}

TEST(LoadConfig, TheDemoBoardReadsCleanly) {
  ScratchDir dir;
  std::filesystem::copy_file(std::filesystem::path(VIRL_DEMO_DIR) / "VIRL.CNF",
                             dir.path() / "VIRL.CNF");
  CurrentDirectory here(dir.path());
  Machine machine(QuietMachine(dir));
  Board board(machine);
  LoadConfig(board);
  const BoardConfig& c = board.config;
  EXPECT_FALSE(c.board_name.empty());
  EXPECT_EQ(c.com_port, 1);
  EXPECT_EQ(c.top_baud, 2400);
  EXPECT_FALSE(c.modem_answer.empty());
  EXPECT_GT(c.time_factor, 0);
  EXPECT_GT(c.download_factor, 0);
  EXPECT_EQ(c.message_sections, 2);
  EXPECT_EQ(c.file_sections, 4);
  // Section arrays are indexed from 1 up to their count.
  for (int s = 1; s <= c.message_sections; ++s)
    EXPECT_FALSE(c.message_section_names[s].empty());
  for (int s = 1; s <= c.file_sections; ++s) {
    EXPECT_FALSE(c.file_section_names[s].empty());
    const std::string path(c.file_section_paths[s].view());
    ASSERT_FALSE(path.empty());
    // File section paths are DOS style with a trailing backslash; they are turned into host paths
    // under the demo directory to check that each folder exists.
    EXPECT_EQ(path.back(), '\\');
    std::string host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(VIRL_DEMO_DIR) / host)) << path;
  }
  EXPECT_EQ(Row(machine.video(), 0), "");  // no complaints
}

TEST(LoadConfigDeathTest, AMissingFileStopsTheBoardWithExitStatusOne) {
  ScratchDir dir;
  CurrentDirectory here(dir.path());
  EXPECT_EXIT(
      {
        Machine machine(QuietMachine(dir, stderr));
        Board board(machine);
        LoadConfig(board);
      },
      ::testing::ExitedWithCode(1), "^YOU MUST RUN THE CONFIG.EXE PROGRAM FIRST!\n$");
}

}  // namespace
}  // namespace virl
