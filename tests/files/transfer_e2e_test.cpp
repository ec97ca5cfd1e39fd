// The built board on the demo board, called over a real telnet connection, with the real
// lrzsz attached on the caller's side as a terminal program would run it: a Zmodem download
// arrives byte for byte, and a Zmodem upload of awkward bytes (0xFF, CR NUL) lands in the
// uploads section with its description.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_fixture.h"
#include "support/board_process.h"
#include "support/loopback.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"

namespace virl {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr unsigned char kIac = 255;

// A telnet caller: the dialogue by text, then a transfer program attached to the connection.
class TransferCaller {
 public:
  // A terminal program agrees to binary both ways, as the board offers.
  explicit TransferCaller(std::uint16_t port) : fd_(testing::ConnectLoopback(port)) {
    const char agree[] = {'\xff', '\xfb', '\x00', '\xff', '\xfd', '\x00'};
    (void)!write(fd_, agree, sizeof agree);
  }
  ~TransferCaller() {
    if (fd_ >= 0) close(fd_);
  }
  TransferCaller(const TransferCaller&) = delete;
  TransferCaller& operator=(const TransferCaller&) = delete;

  bool Answer(std::string_view prompt, std::string_view keys) {
    if (!WaitFor(prompt)) return false;
    for (const char c : keys) {
      const std::size_t before = received_.size();
      (void)!write(fd_, &c, 1);
      testing::ReadUntil(
          fd_, received_, [&] { return received_.size() > before; }, std::chrono::seconds(5));
    }
    return true;
  }
  bool WaitFor(std::string_view text) {
    std::size_t at = std::string::npos;
    testing::ReadUntil(fd_, received_, [&] {
      at = received_.find(text, seen_);
      return at != std::string::npos;
    });
    if (at == std::string::npos) return false;
    seen_ = at + text.size();
    return true;
  }
  const std::string& received() const { return received_; }
  // Hangs up: the connection closes.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  // Runs `argv` in `directory` with the connection as its line: IAC IAC from the board is
  // one 0xFF for the program, other telnet commands are dropped, and every 0xFF the program
  // sends is doubled. The program's exit status.
  int Attach(const std::vector<std::string>& argv, const fs::path& directory,
             Clock::duration patience = std::chrono::seconds(60)) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(to_child[0], STDIN_FILENO);
      dup2(from_child[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], fd_}) close(fd);
      if (chdir(directory.c_str()) != 0) _exit(126);
      std::vector<char*> args;
      for (const std::string& word : argv)
        args.push_back(const_cast<char*>(word.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    const int child_in = to_child[1];
    const int child_out = from_child[0];
    int command_left = 0;  // bytes of a telnet command still to skip
    bool after_iac = false;
    const auto deadline = Clock::now() + patience;
    bool open_out = true;
    while (open_out && Clock::now() < deadline) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {child_out, POLLIN, 0}};
      if (poll(fds, 2, 200) <= 0) continue;
      unsigned char buffer[8192];
      if (fds[0].revents != 0) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        std::string data;
        for (ssize_t i = 0; i < n; ++i) {
          const unsigned char b = buffer[i];
          if (command_left > 0) {
            --command_left;
            continue;
          }
          if (after_iac) {
            after_iac = false;
            if (b == kIac) {
              data.push_back(static_cast<char>(b));
            } else if (b >= 251 && b <= 254) {
              command_left = 1;
            }
            continue;
          }
          if (b == kIac) {
            after_iac = true;
            continue;
          }
          data.push_back(static_cast<char>(b));
        }
        if (!data.empty()) (void)!write(child_in, data.data(), data.size());
      }
      if (fds[1].revents != 0) {
        const ssize_t n = read(child_out, buffer, sizeof buffer);
        if (n <= 0) {
          open_out = false;
          continue;
        }
        std::string data;
        for (ssize_t i = 0; i < n; ++i) {
          data.push_back(static_cast<char>(buffer[i]));
          if (buffer[i] == kIac) data.push_back(static_cast<char>(kIac));
        }
        (void)!write(fd_, data.data(), data.size());
      }
    }
    close(child_in);
    close(child_out);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  int fd_;
  std::string received_;
  std::size_t seen_ = 0;
};

void Register(TransferCaller& caller) {
  ASSERT_TRUE(caller.Answer("What Is Your First & Last Name? ", "ada lovelace\r"))
      << caller.received();
  ASSERT_TRUE(caller.Answer("Your Name Is ADA LOVELACE (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Select Password : ", "engine\r"));
  ASSERT_TRUE(caller.Answer("Once more please: ", "engine\r"));
  ASSERT_TRUE(caller.Answer("Do you want hotkeys (Y/N)? ", "Y\r"));
  ASSERT_TRUE(caller.Answer("IBM Compatible Computer (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Select Option: ", "3"));
  ASSERT_TRUE(caller.Answer("Do you want a prompt bell (Y/N)? ", "N"));
  ASSERT_TRUE(caller.Answer("Phone Number (XXX-XXX-XXXX): ", "2025550123"));
  ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Street Address? ", "12 St James Square\r"));
  ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("City, State (XX), Zip? ", "London, UK 12345\r"));
  ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer(" Select Option or Press (ENTER) To Exit: ", "\r"));
  for (int screen = 0; screen < 3; ++screen)
    ASSERT_TRUE(caller.Answer("Press Enter To Continue ", "\r")) << caller.received();
}

// Small: the board's UART takes the caller's bytes at 2400 bps.
std::string AwkwardBytes() {
  std::string bytes;
  for (int i = 0; i < 160; ++i) bytes += std::string("\xff\x0d\x00\xff\xff\x0d\x0a\x18", 8);
  return bytes;
}

TEST(TransfersOverTelnet, AZmodemDownloadAndUploadOnTheDemoBoard) {
  if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  fs::copy_file(VIRL_DSZ, board.directory().path() / "virl-dsz");
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  TransferCaller caller(port);
  Register(caller);
  ASSERT_TRUE(caller.Answer(" Select Option: ", "F")) << caller.received();

  // The download.
  testing::ScratchDir home;
  ASSERT_TRUE(caller.Answer("Select Option: ", "D"));
  ASSERT_TRUE(caller.WaitFor("Download Credit =  5 files")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "5"));
  ASSERT_TRUE(caller.Answer("1st File Name: ", "virldemo.zip\r"));
  ASSERT_TRUE(caller.Answer("2nd File Name: ", "\r"));
  ASSERT_TRUE(caller.Answer("Continue (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.WaitFor("now ready. Type ALT-N to cancel the download."));
  EXPECT_EQ(caller.Attach({"rz", "-b"}, home.path()), 0);
  EXPECT_TRUE(home.Read("VIRLDEMO.ZIP") ==
              board.directory().Read("FILES/UTILS/VIRLDEMO.ZIP"));

  // The upload.
  home.Write("NEWBYTES.BIN", AwkwardBytes());
  ASSERT_TRUE(caller.Answer("Select Option: ", "U")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "5"));
  ASSERT_TRUE(caller.Answer("1st File Name: ", "newbytes.bin\r"));
  ASSERT_TRUE(caller.Answer("2nd File Name: ", "\r"));
  ASSERT_TRUE(caller.Answer("Continue (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.WaitFor("now ready.  Type ALT-N to cancel the upload."));
  EXPECT_EQ(caller.Attach({"sz", "-b", "NEWBYTES.BIN"}, home.path()), 0);
  ASSERT_TRUE(caller.Answer("Description -> ", "Awkward bytes\r")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "Q"));
  ASSERT_TRUE(caller.WaitFor(" Select Option: ")) << caller.received();

  EXPECT_TRUE(board.directory().Read("FILES/UPLOADS/NEWBYTES.BIN") == AwkwardBytes());
  const auto index = testing::IndexEntries(board.directory().Read("FILES.BBS"));
  bool uploaded = false;
  for (const FileEntry& entry : index) {
    if (entry.name == "VIRLDEMO.ZIP") {
      EXPECT_EQ(entry.accesses, 1);
    }
    if (entry.name == "NEWBYTES.BIN") uploaded = entry.section == 3;
  }
  EXPECT_TRUE(uploaded);
  const std::string log = board.directory().Read("USERS/BOARDREC.BBS");
  EXPECT_TRUE(testing::Contains(log, "DOWNLOADED")) << log;
  EXPECT_TRUE(testing::Contains(log, "UPLOADED")) << log;
  EXPECT_TRUE(testing::Contains(board.directory().Read("FILES/UPLOADS/DIR3.BBS"), "Awkward bytes"));
}

// The caller's connection drops five seconds into an upload: the driver is gone, the board is
// back at the modem's set-up within seconds and waits for the next call, and nothing is
// entered.
TEST(TransfersOverTelnet, CarrierLostMidTransferLeavesNothingBehind) {
  if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  fs::copy_file(VIRL_DSZ, board.directory().path() / "virl-dsz");
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  TransferCaller caller(port);
  Register(caller);
  ASSERT_TRUE(caller.Answer(" Select Option: ", "F")) << caller.received();
  testing::ScratchDir home;
  home.Write("LOSTBIG.BIN", std::string(40000, '\xff'));
  ASSERT_TRUE(caller.Answer("Select Option: ", "U")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "5"));
  ASSERT_TRUE(caller.Answer("1st File Name: ", "lostbig.bin\r"));
  ASSERT_TRUE(caller.Answer("2nd File Name: ", "\r"));
  ASSERT_TRUE(caller.Answer("Continue (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.WaitFor("now ready.  Type ALT-N to cancel the upload."));
  caller.Attach({"sz", "-b", "LOSTBIG.BIN"}, home.path(), std::chrono::seconds(5));
  caller.Close();
  const auto dropped = Clock::now();
  ASSERT_TRUE(board.ConsoleShows("INITIALIZING MODEM", 2)) << board.console();
  EXPECT_LT(Clock::now() - dropped, std::chrono::seconds(10));
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 2)) << board.console();
  EXPECT_FALSE(fs::exists(board.directory().path() / "FILES/UPLOADS/LOSTBIG.BIN"));
  for (const FileEntry& entry : testing::IndexEntries(board.directory().Read("FILES.BBS")))
    EXPECT_NE(entry.name, "LOSTBIG.BIN");
  EXPECT_FALSE(testing::Contains(board.directory().Read("USERS/BOARDREC.BBS"), "UPLOADED"));
  for (const fs::directory_entry& entry : fs::directory_iterator(board.directory().path() / "FILES/UPLOADS"))
    EXPECT_EQ(entry.path().filename().string().rfind(".virl-dsz", 0), std::string::npos)
        << "the scratch directory is removed";
}

}  // namespace
}  // namespace virl
