/*
 * Drives a board over a loopback telnet connection as a caller who runs a file transfer program.
 * The constructor connects and sends the binary agreement, then Answer and WaitFor read the text
 * dialogue into received_, each search starting past what the previous wait found. Attach hands
 * the connection to a child program through two pipes and relays bytes both ways until the program
 * closes its output or the patience ends. It strips telnet escaping from the board and adds it to
 * the program's bytes, and afterwards the tail of what the program was given joins received_ so
 * later waits can find the board's words.
 */
#include "support/transfer_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/line_program.h"
#include "support/loopback.h"

namespace virl::testing {
namespace {

// Telnet's IAC, and the WILL to DONT range, whose commands each carry one option byte after them.
constexpr unsigned char kIac = 255;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;

}  // namespace

TransferCaller::TransferCaller(std::uint16_t port) : fd_(ConnectLoopback(port)) {
  // The agreement the constructor's comment describes, written before any dialogue.
  const char agree[] = {'\xff', '\xfb', '\x00', '\xff', '\xfd', '\x00'};
  if (fd_ >= 0) (void)!write(fd_, agree, sizeof agree);
  // A transfer program that ends early closes its end of the pipe under us.
  signal(SIGPIPE, SIG_IGN);
}

TransferCaller::~TransferCaller() {
  Close();
}

bool TransferCaller::Answer(std::string_view prompt, std::string_view keys) {
  if (!WaitFor(prompt)) return false;
  // Each key waits up to 5 seconds for any byte back, so a board that stays silent slows the
  // typing but does not stop it.
  for (const char c : keys) {
    const std::size_t before = received_.size();
    (void)!write(fd_, &c, 1);
    ReadUntil(
        fd_, received_, [&] { return received_.size() > before; }, std::chrono::seconds(5));
  }
  return true;
}

bool TransferCaller::WaitFor(std::string_view text) {
  std::size_t at = std::string::npos;
  ReadUntil(fd_, received_, [&] {
    at = received_.find(text, seen_);
    return at != std::string::npos;
  });
  if (at == std::string::npos) return false;
  // Later waits start past this match, so a repeated prompt is found anew rather than its old
  // copy.
  seen_ = at + text.size();
  return true;
}

void TransferCaller::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int TransferCaller::Attach(const std::vector<std::string>& argv,
                           const std::filesystem::path& directory, Clock::duration patience,
                           std::optional<std::size_t> interrupt_after) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0) return -1;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return -1;
  }
  // The child reads to_child and writes from_child; the parent closes those ends at once so the
  // child's exit shows as end of file on child_out.
  const pid_t pid = StartOnLine(argv, to_child[0], from_child[1], directory, false,
                                {to_child[0], to_child[1], from_child[0], from_child[1], fd_});
  close(to_child[0]);
  close(from_child[1]);
  const int child_in = to_child[1];
  const int child_out = from_child[0];
  int command_left = 0;  // bytes of a telnet command still to skip
  bool after_iac = false;
  std::size_t given = 0;
  interrupted_at_.reset();
  const auto deadline = Clock::now() + patience;
  bool open_out = true;
  std::string data;
  // The board's words after the transfer may reach the program just before it ends, in the
  // same read as the transfer's last bytes: the last of what it was given is kept as
  // received, so that later waits find them as the caller's screen would show them.
  constexpr std::size_t kKeptTail = 4096;
  std::string last_given;
  while (open_out && Clock::now() < deadline) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {child_out, POLLIN, 0}};
    // The 200 ms poll timeout lets the loop recheck the deadline even when neither side sends.
    if (poll(fds, 2, 200) <= 0) continue;
    unsigned char buffer[65536];
    if (fds[0].revents != 0) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      data.clear();
      for (ssize_t i = 0; i < n; ++i) {
        const unsigned char b = buffer[i];
        if (command_left > 0) {
          --command_left;
          continue;
        }
        // IAC IAC becomes one 0xFF for the program; IAC with WILL, WONT, DO or DONT also skips the
        // option byte that follows; any other command byte is dropped on its own.
        if (after_iac) {
          after_iac = false;
          if (b == kIac) {
            data.push_back(static_cast<char>(b));
          } else if (b >= kWill && b <= kDont) {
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
      given += data.size();
      last_given.append(data);
      // The tail grows to 8 KiB before being cut to its last 4 KiB, so trimming is occasional: at
      // 9000 bytes it keeps bytes 4904 to 8999.
      if (last_given.size() > 2 * kKeptTail) last_given.erase(0, last_given.size() - kKeptTail);
      // SIGTERM goes once, on the first read that brings the total to the threshold;
      // interrupted_at_ stops repeats.
      if (interrupt_after && given >= *interrupt_after && !interrupted_at_) {
        kill(pid, SIGTERM);
        interrupted_at_ = Clock::now();
      }
    }
    if (fds[1].revents != 0) {
      const ssize_t n = read(child_out, buffer, sizeof buffer);
      if (n <= 0) {
        open_out = false;
        continue;
      }
      data.clear();
      for (ssize_t i = 0; i < n; ++i) {
        data.push_back(static_cast<char>(buffer[i]));
        // The program's 0xFF bytes are doubled so the board reads them as data, not as a command.
        if (buffer[i] == kIac) data.push_back(static_cast<char>(kIac));
      }
      (void)!write(fd_, data.data(), data.size());
    }
  }
  // open_out still true means the deadline passed; SIGKILL makes sure the waitpid below returns.
  if (open_out) kill(pid, SIGKILL);  // out of patience
  // Only the last 4 KiB are kept: 6000 buffered bytes contribute their final 4096.
  received_.append(last_given.size() > kKeptTail ? last_given.substr(last_given.size() - kKeptTail)
                                                 : last_given);
  close(child_in);
  close(child_out);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal reports 128 plus the signal number, as shells do: SIGTERM gives
  // 143, SIGKILL 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace virl::testing
