// The built program, run as the sysop runs it: in a board directory, without a terminal.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Builds one shell command: it changes into `dir`, sets VIRL_CONSOLE=none and then `settings` as
// environment assignments for the binary alone, reads stdin from /dev/null so no terminal is
// attached, and merges stderr into stdout so `output` holds both in the order they were written.
Outcome RunVirl(const std::filesystem::path& dir, const std::string& arguments,
                const std::string& settings = "") {
  const std::string command = "cd '" + dir.string() + "' && VIRL_CONSOLE=none " + settings + " '" +
                              VIRL_BINARY "' " + arguments + " </dev/null 2>&1";
  Outcome outcome;
  std::FILE* pipe = popen(command.c_str(), "r");
  // When popen fails, the result keeps exit_code -1 and empty output, and every test's
  // expectations then fail.
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  // Reads until fread returns 0, which is the end of the program's output, so short reads in
  // between are simply appended.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    outcome.output.append(buffer.data(), n);
  }
  // pclose waits for the shell; a normal exit gives the exit status of its last command, the
  // binary, and a death by signal leaves -1.
  const int status = pclose(pipe);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// A start that cannot serve is a failure a supervisor sees: exit status 1, not the 0 of a
// shut-down by the sysop.
TEST(Program, WithoutSettingsItAsksForTheConfigurationProgram) {
  testing::ScratchDir board;
  // A fresh scratch directory has no VIRL.CNF, so the program stops before it touches any line.
  const Outcome run = RunVirl(board.path(), "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "YOU MUST RUN THE CONFIG.EXE PROGRAM FIRST!\n");
}

TEST(Program, StopsWhenNoUartAnswersAtThePort) {
  testing::ScratchDir board;
  // The demo board supplies complete settings, so the only thing that can stop the start is the
  // line named by VIRL_COM1.
  std::filesystem::copy(VIRL_DEMO_DIR, board.path(), std::filesystem::copy_options::recursive);
  const Outcome run = RunVirl(board.path(), "", "VIRL_COM1=none");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("         CANNOT OPEN SERIAL PORT \r\n"), std::string::npos)
      << run.output;
  // The port notice must be the whole complaint: no other error text may precede it.
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
}

TEST(Program, AnUnusableLineSettingIsReported) {
  testing::ScratchDir board;
  std::filesystem::copy(VIRL_DEMO_DIR, board.path(), std::filesystem::copy_options::recursive);
  const Outcome run = RunVirl(board.path(), "", "VIRL_COM1=bogus");
  EXPECT_EQ(run.exit_code, 1);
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
  // rfind with position 0 only matches at the start, so this checks that the output begins with
  // "virl ".
  EXPECT_EQ(version.output.rfind("virl ", 0), 0u);
  const Outcome other = RunVirl(board.path(), "--bogus");
  EXPECT_EQ(other.exit_code, 2);
  // LPT1.TXT would appear only if the board had started, so its absence shows the unknown argument
  // ended the run before the start.
  EXPECT_FALSE(std::filesystem::exists(board.path() / "LPT1.TXT"));  // it never started
}

TEST(Program, AnUnreadableSettingsFileCountsAsMissing) {
  // Permission bits do not stop root, so the file would be read and the test would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  testing::ScratchDir board;
  const auto file = board.Write("VIRL.CNF", "BBSNAME x\r\n");
  // The file exists but cannot be opened; the expected result is the same message as for a missing
  // file.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  const Outcome run = RunVirl(board.path(), "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "YOU MUST RUN THE CONFIG.EXE PROGRAM FIRST!\n");
}

// Another program (or a second board) already listens on the telnet port.
TEST(Program, ATelnetPortInUseStopsTheStartWithStatusOne) {
  testing::ScratchDir board;
  std::filesystem::copy(VIRL_DEMO_DIR, board.path(), std::filesystem::copy_options::recursive);
  // Port 0 lets the kernel pick a free loopback port, and getsockname reads back the one it chose.
  // The listener stays open for the whole run, so the board finds that port taken.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));

  const Outcome run = RunVirl(board.path(), "", "VIRL_COM1=telnet:127.0.0.1:" + port);
  // Closed only after RunVirl returns, so the port is occupied for the program's entire life.
  close(listener);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("CANNOT OPEN SERIAL PORT"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace virl

namespace virl {
namespace {

// --check: the demo board is sound; an empty settings file and a missing one are not.
TEST(Program, CheckPassesTheDemoBoardAndListsWhatKeepsAnEmptyOneFromServing) {
  testing::ScratchDir demo;
  std::filesystem::copy(VIRL_DEMO_DIR, demo.path(), std::filesystem::copy_options::recursive);
  const Outcome sound = RunVirl(demo.path(), "--check");
  EXPECT_EQ(sound.exit_code, 0) << sound.output;
  EXPECT_EQ(sound.output, "VIRL.CNF: nothing keeps the board from serving callers.\n");

  testing::ScratchDir empty;
  // An empty settings file exists but holds nothing, so --check must list the unusable values
  // instead of reporting a missing file.
  empty.Write("VIRL.CNF", "");
  const Outcome damaged = RunVirl(empty.path(), "--check");
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_EQ(damaged.output.rfind("Settings in VIRL.CNF that keep the board from serving", 0), 0u)
      << damaged.output;
  EXPECT_NE(damaged.output.find("\n- MODMANS is empty"), std::string::npos) << damaged.output;
  EXPECT_NE(damaged.output.find("\n- TFACTOR is 0"), std::string::npos) << damaged.output;

  testing::ScratchDir none;
  // With no VIRL.CNF at all, the report changes from a list of bad settings to a notice that the
  // file cannot be read.
  const Outcome missing = RunVirl(none.path(), "--check");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("VIRL.CNF cannot be read here"), std::string::npos)
      << missing.output;
}

}  // namespace
}  // namespace virl
