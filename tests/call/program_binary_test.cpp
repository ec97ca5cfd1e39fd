// The built program, run as the sysop runs it: in a board directory, without a terminal.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "call/program.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

struct Outcome {
  int exit_code = -1;
  std::string output;  // standard output and error together
};

Outcome RunVirl(const std::filesystem::path& dir, const std::string& arguments,
                const std::string& settings = "") {
  const std::string command = "cd '" + dir.string() + "' && VIRL_CONSOLE=none " + settings + " '" +
                              VIRL_BINARY "' " + arguments + " </dev/null 2>&1";
  Outcome outcome;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    outcome.output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(Program, WithoutSettingsItAsksForTheConfigurationProgram) {
  testing::ScratchDir board;
  const Outcome run = RunVirl(board.path(), "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "YOU MUST RUN THE CONFIG.EXE PROGRAM FIRST!\n");
}

TEST(Program, StopsWhenNoUartAnswersAtThePort) {
  testing::ScratchDir board;
  std::filesystem::copy(VIRL_DEMO_DIR, board.path(), std::filesystem::copy_options::recursive);
  const Outcome run = RunVirl(board.path(), "", "VIRL_COM1=none");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("         CANNOT OPEN SERIAL PORT \r\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
}

TEST(Program, AnUnusableLineSettingIsReported) {
  testing::ScratchDir board;
  std::filesystem::copy(VIRL_DEMO_DIR, board.path(), std::filesystem::copy_options::recursive);
  const Outcome run = RunVirl(board.path(), "", "VIRL_COM1=bogus");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("VIRL_COM1: expected telnet:HOST:PORT"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("CANNOT OPEN SERIAL PORT"), std::string::npos);
}

TEST(Program, AnswersHelpAndVersionAndRefusesArguments) {
  testing::ScratchDir board;
  const Outcome help = RunVirl(board.path(), "--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("Usage: virl"), std::string::npos);
  const Outcome version = RunVirl(board.path(), "--version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output.rfind("virl ", 0), 0u);
  const Outcome other = RunVirl(board.path(), "--bogus");
  EXPECT_EQ(other.exit_code, 2);
  EXPECT_FALSE(std::filesystem::exists(board.path() / "LPT1.TXT"));  // it never started
}

TEST(Program, AnUnreadableSettingsFileCountsAsMissing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  testing::ScratchDir board;
  const auto file = board.Write("VIRL.CNF", "BBSNAME x\r\n");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  const Outcome run = RunVirl(board.path(), "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "YOU MUST RUN THE CONFIG.EXE PROGRAM FIRST!\n");
}

}  // namespace
}  // namespace virl
