// The built program on the demo board, called over a real telnet connection on loopback in
// real time: answering, telnet options, the busy notice, carrier loss and recycling.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/scratch_dir.h"

namespace virl {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr unsigned char kIac = 255, kWill = 251, kDo = 253;
constexpr unsigned char kEcho = 1, kBinary = 0, kSga = 3;

std::uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Reads from `fd` into `into` until `done` holds, the peer closes or the deadline passes.
template <typename Done>
bool ReadUntil(int fd, std::string& into, Done done, Clock::duration patience = seconds(20)) {
  const auto deadline = Clock::now() + patience;
  while (!done()) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return done();
    into.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  void Send(std::string_view bytes) { (void)!write(fd_, bytes.data(), bytes.size()); }
  // Types like a person: one key at a time.
  void Type(std::string_view keys) {
    for (const char c : keys) {
      Send(std::string_view(&c, 1));
      std::this_thread::sleep_for(milliseconds(60));
    }
  }
  bool WaitFor(std::string_view text, Clock::duration patience = seconds(20)) {
    return ReadUntil(fd_, received_, [&] { return received_.find(text) != std::string::npos; },
                     patience);
  }
  // True when the board closed the connection within the time.
  bool WaitForClose(Clock::duration patience = seconds(5)) {
    const auto deadline = Clock::now() + patience;
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return true;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  const std::string& received() const { return received_; }

 private:
  int fd_;
  bool connected_ = false;
  std::string received_;
};

// The board, headless, with its console going to a pipe the test reads.
class RunningBoard {
 public:
  RunningBoard(const std::filesystem::path& dir, std::uint16_t port) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      if (chdir(dir.c_str()) != 0) _exit(99);
      const std::string com1 = "telnet:127.0.0.1:" + std::to_string(port);
      setenv("VIRL_COM1", com1.c_str(), 1);
      setenv("VIRL_CONSOLE", "none", 1);
      execl(VIRL_BINARY, VIRL_BINARY, static_cast<char*>(nullptr));
      _exit(98);
    }
    close(out[1]);
    console_ = out[0];
  }
  ~RunningBoard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(console_);
  }
  RunningBoard(const RunningBoard&) = delete;
  RunningBoard& operator=(const RunningBoard&) = delete;

  // Waits until the local console has shown `text` `times` times in all.
  bool ConsoleShows(std::string_view text, int times = 1) {
    return ReadUntil(console_, output_, [&] {
      int n = 0;
      for (auto at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1))
        ++n;
      return n >= times;
    });
  }
  const std::string& console() const { return output_; }

 private:
  pid_t pid_ = -1;
  int console_ = -1;
  std::string output_;
};

TEST(TelnetCall, AnswersNegotiatesRefusesASecondCallerAndRecycles) {
  testing::ScratchDir dir;
  std::filesystem::copy(VIRL_DEMO_DIR, dir.path(), std::filesystem::copy_options::recursive);
  const std::uint16_t port = FreePort();
  RunningBoard board(dir.path(), port);
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();

  Client first(port);
  ASSERT_TRUE(first.connected());
  ASSERT_TRUE(first.WaitFor("Type a line (G = goodbye): ")) << first.received();
  EXPECT_NE(first.received().find("Connected at 2400 bps."), std::string::npos);
  EXPECT_NE(first.received().find("VIRL Demonstration Board"), std::string::npos);
  const std::string offered = first.received();
  for (const unsigned char option : {kEcho, kSga, kBinary}) {
    EXPECT_NE(offered.find(std::string{static_cast<char>(kIac), static_cast<char>(kWill),
                                       static_cast<char>(option)}),
              std::string::npos)
        << "WILL " << int{option};
  }
  EXPECT_NE(offered.find(std::string{static_cast<char>(kIac), static_cast<char>(kDo),
                                     static_cast<char>(kBinary)}),
            std::string::npos);
  EXPECT_TRUE(board.ConsoleShows("PHONE RINGING - "));
  // Agree to everything, as a terminal would.
  first.Send(std::string{static_cast<char>(kIac), static_cast<char>(kDo), static_cast<char>(kEcho),
                         static_cast<char>(kIac), static_cast<char>(kDo), static_cast<char>(kSga),
                         static_cast<char>(kIac), static_cast<char>(kDo), static_cast<char>(kBinary),
                         static_cast<char>(kIac), static_cast<char>(kWill),
                         static_cast<char>(kBinary)});

  {
    Client second(port);
    ASSERT_TRUE(second.connected());
    EXPECT_TRUE(second.WaitForClose()) << "a second caller is turned away at once";
    EXPECT_NE(second.received().find("BUSY"), std::string::npos) << second.received();
  }

  first.Type("hi\r");
  ASSERT_TRUE(first.WaitFor("You typed: hi")) << first.received();

  // The caller hangs up; the board recycles the line and a caller arriving meanwhile rings.
  first.Close();
  Client third(port);
  ASSERT_TRUE(third.connected());
  EXPECT_TRUE(board.ConsoleShows("INITIALIZING MODEM", 2)) << board.console();
  EXPECT_TRUE(board.ConsoleShows("ATZ{~~ATE0V0X1S0=0M0{", 2));
  ASSERT_TRUE(third.WaitFor("Type a line (G = goodbye): ", seconds(30))) << third.received();
  third.Type("g\r");
  EXPECT_TRUE(third.WaitFor("Goodbye."));
  EXPECT_TRUE(third.WaitForClose()) << "the board hangs up";
}

}  // namespace
}  // namespace virl
