// The curses front end on a pseudo terminal: keys typed at the far end and the screen it
// draws, with the draw times given as instants, so nothing here waits on the clock.
#include "platform/console_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace virl {
namespace {

constexpr int kPatienceMs = 2000;

// Both ends of a pseudo terminal, the size of the PC screen unless a test asks for another.
// Bytes written to the far end are the user's typing; what the front end draws comes out there.
class PseudoTerminal {
 public:
  explicit PseudoTerminal(unsigned short rows = VideoMemory::kRows,
                          unsigned short columns = VideoMemory::kColumns) {
    far_end_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (far_end_ < 0 || grantpt(far_end_) != 0 || unlockpt(far_end_) != 0) std::abort();
    const int near_end = open(ptsname(far_end_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (near_end < 0) std::abort();
    const winsize size{rows, columns, 0, 0};
    ioctl(far_end_, TIOCSWINSZ, &size);
    input_ = fdopen(near_end, "r");
    output_ = fdopen(dup(near_end), "w");
  }
  ~PseudoTerminal() {
    std::fclose(input_);
    std::fclose(output_);
    HangUp();
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  CursesFrontEnd::Terminal terminal() const { return {input_, output_, "xterm"}; }

  // Types `bytes` and returns once they can be read at the near end.
  bool Type(std::string_view bytes) {
    if (write(far_end_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      return false;
    }
    pollfd fd{fileno(input_), POLLIN, 0};
    return poll(&fd, 1, kPatienceMs) == 1;
  }

  // Reads what the front end sends until `text` has come, or the patience runs out.
  bool Receives(std::string_view text) {
    for (;;) {
      if (received_.find(text) != std::string::npos) return true;
      pollfd fd{far_end_, POLLIN, 0};
      if (poll(&fd, 1, kPatienceMs) != 1) return false;
      char buffer[4096];
      const ssize_t n = read(far_end_, buffer, sizeof buffer);
      if (n <= 0) return false;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Everything the front end has sent so far, the part read earlier included.
  std::string ReceivedSoFar() {
    pollfd fd{far_end_, POLLIN, 0};
    while (poll(&fd, 1, 100) == 1) {
      char buffer[4096];
      const ssize_t n = read(far_end_, buffer, sizeof buffer);
      if (n <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }

  void HangUp() {
    if (far_end_ >= 0) close(far_end_);
    far_end_ = -1;
  }

 private:
  int far_end_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::string received_;
};

class CursesFrontEndTest : public ::testing::Test {
 protected:
  CursesFrontEndTest() : saved_ctype_(std::setlocale(LC_CTYPE, nullptr)) {
    // The front end takes its character set from the environment, as on the sysop's console.
    const char* lc_all = std::getenv("LC_ALL");
    if (lc_all != nullptr) saved_lc_all_ = lc_all;
    setenv("LC_ALL", "C.UTF-8", 1);
  }
  ~CursesFrontEndTest() override {
    front_end_.Shutdown();
    if (saved_lc_all_) {
      setenv("LC_ALL", saved_lc_all_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    std::setlocale(LC_CTYPE, saved_ctype_.c_str());
  }

  std::string saved_ctype_;
  std::optional<std::string> saved_lc_all_;
  PseudoTerminal pty_;
  VideoMemory video_;
  BiosKeyboard keyboard_;
  CursesFrontEnd front_end_{video_, keyboard_, pty_.terminal()};
  const Instant t0_ = Instant{} + std::chrono::hours{1};
};

TEST_F(CursesFrontEndTest, DrawsChangesAtMostOncePerFrameAndSleepsWhenIdle) {
  video_.SetCell(3, 5, 0xCD, 0x1E);  // ═
  ASSERT_TRUE(front_end_.Start());
  ASSERT_TRUE(front_end_.NextDeadline().has_value());
  EXPECT_LE(*front_end_.NextDeadline(), t0_);  // the first picture is due at once

  front_end_.Service({}, t0_);
  EXPECT_TRUE(pty_.Receives("═"));
  EXPECT_EQ(front_end_.NextDeadline(), std::nullopt);  // nothing changed: no reason to wake

  video_.SetCell(3, 6, 0xBA, 0x1E);  // ║
  EXPECT_EQ(front_end_.NextDeadline(), t0_ + CursesFrontEnd::kFrameInterval);
  front_end_.Service({}, t0_ + milliseconds{10});  // too soon after the last frame
  EXPECT_EQ(front_end_.NextDeadline(), t0_ + CursesFrontEnd::kFrameInterval);

  front_end_.Service({}, t0_ + CursesFrontEnd::kFrameInterval);
  EXPECT_TRUE(pty_.Receives("║"));
  EXPECT_EQ(front_end_.NextDeadline(), std::nullopt);

  video_.SetCursor(10, 10);  // a cursor move alone is a change too
  EXPECT_TRUE(front_end_.NextDeadline().has_value());
}

// In a terminal smaller than the PC screen the foot of the screen, the status window, is cut
// off: the sysop is told once, on the terminal's last line, which the board's row gets back
// after a while.
TEST_F(CursesFrontEndTest, ASmallTerminalIsToldOnceThatTheConsoleNeeds80x25) {
  PseudoTerminal small(20, 70);
  CursesFrontEnd front_end(video_, keyboard_, small.terminal());
  const std::string notice = "VIRL needs an 80x25 terminal (this one is 70x20)";
  for (int column = 0; column < 6; ++column)
    video_.SetCell(19, column, static_cast<std::uint8_t>("BOTTOM"[column]), 0x07);
  ASSERT_TRUE(front_end.Start());
  front_end.Service({}, t0_);
  EXPECT_TRUE(small.Receives(notice));
  EXPECT_EQ(small.ReceivedSoFar().find("BOTTOM"), std::string::npos) << "under the notice";
  EXPECT_EQ(front_end.NextDeadline(), t0_ + CursesFrontEnd::kSizeNoticeTime);

  front_end.Service({}, t0_ + CursesFrontEnd::kSizeNoticeTime);
  EXPECT_TRUE(small.Receives("BOTTOM"));
  EXPECT_EQ(front_end.NextDeadline(), std::nullopt);

  video_.SetCell(19, 0, 'b', 0x07);  // later frames: the notice is not given again
  front_end.Service({}, t0_ + 2 * CursesFrontEnd::kSizeNoticeTime);
  const std::string all = small.ReceivedSoFar();
  EXPECT_EQ(all.find(notice), all.rfind(notice));
  EXPECT_EQ(front_end.NextDeadline(), std::nullopt);
}

TEST_F(CursesFrontEndTest, AFullSizeTerminalGetsNoNotice) {
  ASSERT_TRUE(front_end_.Start());
  front_end_.Service({}, t0_);
  EXPECT_EQ(pty_.ReceivedSoFar().find("80x25"), std::string::npos);
  EXPECT_EQ(front_end_.NextDeadline(), std::nullopt);
}

TEST_F(CursesFrontEndTest, TypedKeysReachTheKeyboardBufferAsThePcWouldGiveThem) {
  ASSERT_TRUE(front_end_.Start());
  std::vector<pollfd> fds;
  front_end_.CollectPollFds(fds);
  ASSERT_EQ(fds.size(), 1u);

  // a, Enter, F1, F5, ALT-c, Backspace, é: complete sequences, so curses never waits.
  ASSERT_TRUE(
      pty_.Type("a\r\x1bOP\x1b[15~\x1b"
                "c\x7f\xc3\xa9"));
  fds[0].revents = POLLIN;
  front_end_.Service(fds, t0_);

  std::vector<std::uint8_t> bytes;
  while (keyboard_.KeyWaiting())
    bytes.push_back(keyboard_.ReadByte());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 13, 0, 0x3B, 0, 0x3F, 0, scan::kAltC, 8, 0x82}));
}

TEST_F(CursesFrontEndTest, ATerminalThatHangsUpIsNoLongerWatched) {
  ASSERT_TRUE(front_end_.Start());
  std::vector<pollfd> fds;
  front_end_.CollectPollFds(fds);
  ASSERT_EQ(fds.size(), 1u);

  pty_.HangUp();
  ASSERT_EQ(poll(fds.data(), fds.size(), kPatienceMs), 1);
  front_end_.Service(fds, t0_);

  fds.clear();
  front_end_.CollectPollFds(fds);
  EXPECT_TRUE(fds.empty());  // else every poll() would return at once from now on
}

TEST_F(CursesFrontEndTest, NothingIsWatchedOrDrawnWhileTheTerminalIsLentOut) {
  ASSERT_TRUE(front_end_.Start());
  front_end_.Suspend();
  std::vector<pollfd> fds;
  front_end_.CollectPollFds(fds);
  EXPECT_TRUE(fds.empty());
  video_.SetCell(0, 0, 'x', 0x07);
  EXPECT_EQ(front_end_.NextDeadline(), std::nullopt);

  front_end_.Resume();
  front_end_.CollectPollFds(fds);
  EXPECT_EQ(fds.size(), 1u);
  front_end_.Shutdown();
  front_end_.Shutdown();  // a second time, and the destructor's, do nothing
  EXPECT_FALSE(front_end_.running());
}

}  // namespace
}  // namespace virl
