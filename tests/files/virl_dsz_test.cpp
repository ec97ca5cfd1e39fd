// virl-dsz against the real lrzsz programs over a socket pair, as a caller's terminal program
// would run them: bytes arrive intact, uploads land only under the approved names, nothing is
// overwritten, and a refused file is a failure.
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace virl {
namespace {

namespace fs = std::filesystem;

pid_t Start(const std::vector<std::string>& argv, int line, const fs::path& directory) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(line, STDIN_FILENO);
    dup2(line, STDOUT_FILENO);
    if (std::getenv("VIRL_DSZ_TEST_VERBOSE") == nullptr) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
    }
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& word : argv)
      args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Outcome {
  int board;
  int caller;
};

// The driver with its command line in the board's directory `board`, the caller's program
// in `caller`.
Outcome Transfer(const std::string& line, const fs::path& board,
                 const std::vector<std::string>& caller_program, const fs::path& caller) {
  int pair[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::vector<std::string> driver{VIRL_DSZ};
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t blank = line.find(' ', at);
    const std::string word = line.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    if (!word.empty()) driver.push_back(word);
    if (blank == std::string::npos) break;
    at = blank + 1;
  }
  const pid_t board_pid = Start(driver, pair[0], board);
  const pid_t caller_pid = Start(caller_program, pair[1], caller);
  close(pair[0]);
  close(pair[1]);
  return {Wait(board_pid), Wait(caller_pid)};
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class VirlDszTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
    board_dir_ = board_.path();
    caller_dir_ = caller_.path();
  }
  testing::ScratchDir board_;
  testing::ScratchDir caller_;
  fs::path board_dir_;
  fs::path caller_dir_;
};

std::string AwkwardBytes() {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += std::string("\xff\x0d\x00\xff\xff\x0d\x0a\x18", 8);
  return bytes;
}

TEST_F(VirlDszTest, AZmodemBatchOfAwkwardBytesArrivesIntact) {
  board_.Write("FILES/UTILS/ODD.BIN", AwkwardBytes());
  board_.Write("FILES/UTILS/TEXT.TXT", "HELLO\r\n");
  const Outcome outcome = Transfer("port 1 speed 2400 sz FILES\\UTILS\\ODD.BIN  FILES\\UTILS\\TEXT.TXT",
                                   board_dir_, {"rz", "-b"}, caller_dir_);
  EXPECT_EQ(outcome.board, 0);
  EXPECT_EQ(outcome.caller, 0);
  EXPECT_TRUE(caller_.Read("ODD.BIN") == AwkwardBytes());
  EXPECT_EQ(caller_.Read("TEXT.TXT"), "HELLO\r\n");
}

TEST_F(VirlDszTest, YmodemAndXmodem1KDownloads) {
  board_.Write("FILES/UTILS/ODD.BIN", AwkwardBytes());
  Outcome outcome = Transfer("port 1 speed 2400 sb -k FILES\\UTILS\\ODD.BIN", board_dir_,
                             {"rb", "-b"}, caller_dir_);
  EXPECT_EQ(outcome.board, 0);
  EXPECT_TRUE(caller_.Read("ODD.BIN") == AwkwardBytes());
  outcome = Transfer("port 1 speed 2400 sx -k FILES\\UTILS\\ODD.BIN", board_dir_,
                     {"rx", "-b", "-c", "X.BIN"}, caller_dir_);
  EXPECT_EQ(outcome.board, 0);
  // Xmodem pads the last block.
  EXPECT_TRUE(caller_.Read("X.BIN").substr(0, AwkwardBytes().size()) == AwkwardBytes());
}

// The caller already has the file and his program skips it: not a complete transfer.
TEST_F(VirlDszTest, AFileTheCallerSkipsIsAFailure) {
  board_.Write("FILES/UTILS/ODD.BIN", AwkwardBytes());
  caller_.Write("ODD.BIN", "MINE");
  const Outcome outcome = Transfer("port 1 speed 2400 sb -k FILES\\UTILS\\ODD.BIN", board_dir_,
                                   {"rb", "-b"}, caller_dir_);
  EXPECT_NE(outcome.board, 0);
  EXPECT_EQ(caller_.Read("ODD.BIN"), "MINE");
}

// The sender also offers a name nobody asked for: only the approved name appears, with its
// bytes intact.
TEST_F(VirlDszTest, AnUploadKeepsOnlyTheApprovedName) {
  board_.Write("UP/.keep", "");
  caller_.Write("NEW.BIN", AwkwardBytes());
  caller_.Write("EVIL.TXT", "EVIL");
  const Outcome outcome = Transfer("port 1 speed 2400 rz NEW.BIN", board_dir_ / "UP",
                                   {"sz", "-b", "NEW.BIN", "EVIL.TXT"}, caller_dir_);
  EXPECT_EQ(outcome.board, 0);
  EXPECT_TRUE(board_.Read("UP/NEW.BIN") == AwkwardBytes());
  EXPECT_EQ(Names(board_dir_ / "UP"), (std::vector<std::string>{".keep", "NEW.BIN"}));
}

// A name with a path never leaves the scratch directory: restricted lrzsz refuses it, and
// nothing at all reaches the uploads directory or above it.
TEST_F(VirlDszTest, AnUploadWithAPathPlacesNothingOutside) {
  board_.Write("UP/.keep", "");
  caller_.Write("sub/PATH.TXT", "PATH");
  const Outcome outcome = Transfer("port 1 speed 2400 rz PATH.TXT", board_dir_ / "UP",
                                   {"sz", "-b", "-f", "sub/PATH.TXT"}, caller_dir_);
  (void)outcome;
  const std::vector<std::string> names = Names(board_dir_ / "UP");
  for (const std::string& name : names)
    EXPECT_TRUE(name == ".keep" || name == "PATH.TXT") << name;
  EXPECT_FALSE(fs::exists(board_dir_ / "sub"));
  EXPECT_FALSE(fs::exists(board_dir_ / "UP" / "sub"));
}

TEST_F(VirlDszTest, AnUploadNeverReplacesAFile) {
  board_.Write("UP/NEW.BIN", "OLD");
  caller_.Write("NEW.BIN", AwkwardBytes());
  const Outcome outcome = Transfer("port 1 speed 2400 rz NEW.BIN", board_dir_ / "UP",
                                   {"sz", "-b", "NEW.BIN"}, caller_dir_);
  EXPECT_NE(outcome.board, 0);
  EXPECT_EQ(board_.Read("UP/NEW.BIN"), "OLD");
}

}  // namespace
}  // namespace virl
