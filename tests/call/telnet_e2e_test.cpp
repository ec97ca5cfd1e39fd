// The built program on the demo board, called over a real telnet connection on loopback in
// real time: answering, telnet options, the busy notice, carrier loss and recycling.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/board_process.h"
#include "support/loopback.h"

namespace virl {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr unsigned char kIac = 255, kWill = 251, kDo = 253;
constexpr unsigned char kEcho = 1, kBinary = 0, kSga = 3;

class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(testing::ConnectLoopback(port)) {}
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return fd_ >= 0; }
  void Send(std::string_view bytes) { (void)!write(fd_, bytes.data(), bytes.size()); }
  // Types one key at a time, each once the board has answered the one before (a key that
  // arrives while the board is still echoing is taken away, as on the real line).
  void Type(std::string_view keys) {
    for (const char c : keys) {
      const std::size_t before = received_.size();
      Send(std::string_view(&c, 1));
      testing::ReadUntil(
          fd_, received_, [&] { return received_.size() > before; }, seconds(5));
    }
  }
  bool WaitFor(std::string_view text, Clock::duration patience = seconds(20)) {
    return testing::ReadUntilText(fd_, received_, text, patience);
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
  std::string received_;
};

TEST(TelnetCall, AnswersNegotiatesRefusesASecondCallerAndRecycles) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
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
                         static_cast<char>(kIac), static_cast<char>(kDo),
                         static_cast<char>(kBinary), static_cast<char>(kIac),
                         static_cast<char>(kWill), static_cast<char>(kBinary)});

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
