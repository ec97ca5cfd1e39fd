// virl-dsz against the real lrzsz programs over a socket pair, as a caller's terminal program
// would run them: bytes arrive intact, uploads land only under the approved names, nothing is
// overwritten, and a refused file is a failure.
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/line_program.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

namespace fs = std::filesystem;

pid_t Start(const std::vector<std::string>& argv, int line, const fs::path& directory) {
  const bool verbose = std::getenv("VIRL_DSZ_TEST_VERBOSE") != nullptr;
  return testing::StartOnLine(argv, line, line, directory, verbose);
}

int Wait(pid_t pid) { return testing::ExitCode(pid); }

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

// The driver's line is a raw pseudo terminal whose other end is read only every 100 ms, as
// a busy board may read it. Zmodem's closing "OO" still comes out after the driver has ended:
// lrzsz flushes its terminal as it ends, and on the pseudo terminal itself that would throw
// the two bytes away, leaving the caller's rz to wait ten seconds for them, three times.
TEST_F(VirlDszTest, ZmodemsClosingBytesSurviveASlowReaderOfThePseudoTerminal) {
  board_.Write("FILES/UTILS/TEXT.TXT", "HELLO\r\n");
  // Only the driver holds the terminal, so its end shows when the driver has gone.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  termios modes{};
  tcgetattr(slave, &modes);
  cfmakeraw(&modes);
  tcsetattr(slave, TCSANOW, &modes);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const pid_t driver = Start({VIRL_DSZ, "port", "1", "speed", "2400", "sz", "FILES\\UTILS\\TEXT.TXT"},
                             slave, board_dir_);
  const pid_t caller = Start({"rz", "-b"}, pair[1], caller_dir_);
  close(slave);
  close(pair[1]);

  std::string from_driver;
  bool driver_gone = false;
  bool caller_gone = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto quiet_until = deadline;  // once the driver is gone, the caller has 3 s to finish
  while (!caller_gone && std::chrono::steady_clock::now() < std::min(deadline, quiet_until)) {
    pollfd p{pair[0], POLLIN, 0};
    poll(&p, 1, 100);
    char buffer[65536];
    if (!driver_gone) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        from_driver.append(buffer, static_cast<std::size_t>(n));
        (void)!write(pair[0], buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EIO) {
        driver_gone = true;
        quiet_until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      }
    }
    if ((p.revents & (POLLIN | POLLHUP)) != 0) {
      const ssize_t n = read(pair[0], buffer, sizeof buffer);
      if (n <= 0) caller_gone = true;
      else if (!driver_gone) (void)!write(master, buffer, static_cast<std::size_t>(n));
    }
  }
  if (!caller_gone) kill(caller, SIGKILL);
  close(pair[0]);
  close(master);
  EXPECT_EQ(Wait(driver), 0);
  Wait(caller);
  EXPECT_TRUE(caller_gone) << "the caller's rz still waits for the end";
  EXPECT_EQ(caller_.Read("TEXT.TXT"), "HELLO\r\n");
  ASSERT_GE(from_driver.size(), 2U);
  EXPECT_EQ(from_driver.substr(from_driver.size() - 2), "OO");
}

}  // namespace
}  // namespace virl
