// The virtual modem on its telnet port, reached over a real loopback connection: the caller's
// telnet commands and data, the board's AT commands and data, the control lines and the
// passing of time, in the order the input gives them. Each input byte is an operation in its
// top three bits and an argument in the low five; some operations take the bytes after them.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_board.h"
#include "platform/clock.h"
#include "platform/telnet_modem_line.h"

namespace {

using virl::Duration;
using virl::milliseconds;

enum Op : std::uint8_t {
  kBoardSends = 0,    // the next arg+1 bytes from the board to the modem (AT commands, data)
  kCallerSends = 1,   // the next arg+1 bytes from the caller over the connection
  kTimePasses = 2,    // the clock moves on: a step from the table, or to the next deadline
  kControlLines = 3,  // DTR = bit 0, RTS = bit 1
  kBoardReads = 4,    // the board takes up to 32 * (arg+1) bytes from the modem
  kChildOwns = 5,     // bit 0: a child program owns the line
  kCallerHangsUp = 6, // the caller closes the connection
  kDials = 7,         // a new caller when there is none, else a second caller who finds it busy
};

constexpr std::array<Duration, 8> kSteps = {
    milliseconds(1),   milliseconds(20),   milliseconds(300),  milliseconds(600),
    milliseconds(1100), milliseconds(2100), milliseconds(4100), milliseconds(30000)};

// A connection to the modem's port that resets on close, so no run leaves sockets waiting.
int Dial(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  const linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

void HangUp(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

class Harness {
 public:
  Harness() : line_(clock_, 2400) {}
  ~Harness() {
    HangUp(caller_);  // before the line closes its end
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  bool Start(std::uint8_t setup) {
    std::string error;
    if (!line_.Listen("127.0.0.1", 0, error)) return false;
    constexpr virl::CharsetChoice kChoices[] = {virl::CharsetChoice::kCp437,
                                                virl::CharsetChoice::kUtf8,
                                                virl::CharsetChoice::kAuto};
    line_.modem().set_charset_choice(kChoices[setup % 3]);
    line_.modem().set_pacing((setup & 4) != 0);
    line_.SetControlLines(true, true);
    return true;
  }

  void Run(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
      const std::uint8_t op = data[at] >> 5;
      const std::uint8_t arg = data[at] & 31;
      ++at;
      const std::size_t take = std::min<std::size_t>(arg + 1, size - at);
      switch (op) {
        case kBoardSends:
          for (std::size_t i = 0; i < take; ++i) {
            if (line_.CanSend()) line_.Send(data[at + i]);
          }
          at += take;
          break;
        case kCallerSends:
          if (caller_ >= 0) send(caller_, data + at, take, MSG_NOSIGNAL);
          at += take;
          break;
        case kTimePasses:
          if (arg >= kSteps.size()) {
            if (const auto due = line_.NextDeadline()) clock_.AdvanceTo(*due);
          } else {
            clock_.Advance(kSteps[arg]);
          }
          break;
        case kControlLines:
          line_.SetControlLines((arg & 1) != 0, (arg & 2) != 0);
          break;
        case kBoardReads:
          for (int i = 0; i < 32 * (arg + 1) && line_.HasReceived(); ++i)
            line_.TakeReceived();
          break;
        case kChildOwns:
          line_.SetChildOwnsLine((arg & 1) != 0);
          break;
        case kCallerHangsUp:
          HangUp(caller_);
          break;
        case kDials:
          if (caller_ < 0) {
            caller_ = Dial(line_.bound_port());
          } else {
            int busy = Dial(line_.bound_port());
            Serve();
            HangUp(busy);
          }
          break;
        default:
          break;
      }
      Serve();
    }
    // The call winds down: time for every timer, then the caller leaves.
    clock_.Advance(milliseconds(10000));
    Serve();
    HangUp(caller_);
    Serve();
  }

 private:
  // One round of the board's wait, without waiting: what is ready now is served.
  void Serve() {
    fds_.clear();
    line_.CollectPollFds(fds_);
    if (!fds_.empty()) poll(fds_.data(), fds_.size(), 0);
    line_.Service(fds_, clock_.Now());
    // The caller's terminal reads everything, so the connection never backs up.
    char scratch[4096];
    while (caller_ >= 0 && recv(caller_, scratch, sizeof scratch, 0) > 0) {
    }
  }

  virl::SimulatedClock clock_{virl::DateTime{.year = 2026, .month = 12, .day = 12, .hour = 16}};
  virl::TelnetModemLine line_;
  int caller_ = -1;
  std::vector<pollfd> fds_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Harness harness;
  if (!harness.Start(data[0])) return 0;
  harness.Run(data + 1, size - 1);
  return 0;
}
