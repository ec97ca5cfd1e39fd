/*
 * Runs the board binary as a child process and gathers everything it prints. The constructor forks
 * after copying the board directory. The child points its standard output and error at a pipe,
 * moves into the copy, sets its environment and runs the binary. A background thread keeps reading
 * the pipe into a string guarded by the mutex and wakes any waiting `ConsoleShows` call. The
 * destructor must kill the child before stopping and joining that thread.
 */
#include "support/board_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace virl::testing {

BoardProcess::BoardProcess(const std::filesystem::path& binary,
                           const std::filesystem::path& board_dir, std::uint16_t telnet_port,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
  std::filesystem::copy(board_dir, dir_.path(), std::filesystem::copy_options::recursive);
  int out[2] = {-1, -1};
  // If the pipe fails, `pid_` stays -1 and no reader thread starts, so the destructor has nothing
  // to kill or join.
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    // The two exit codes tell a failed change of directory (99) apart from a failed exec (98).
    if (chdir(dir_.path().c_str()) != 0) _exit(99);
    const std::string com1 = "telnet:127.0.0.1:" + std::to_string(telnet_port);
    setenv("VIRL_COM1", com1.c_str(), 1);
    setenv("VIRL_CONSOLE", "none", 1);
    for (const auto& [name, value] : environment)
      setenv(name.c_str(), value.c_str(), 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  // The parent closes its write end, so the read returns end of file once the child and everything
  // it started have closed theirs.
  close(out[1]);
  console_ = out[0];
  reader_ = std::thread([this] { ReadConsole(); });
}

BoardProcess::~BoardProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The board's children may still hold the console open; the reader looks at the flag.
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (console_ >= 0) close(console_);
}

void BoardProcess::ReadConsole() {
  while (!stop_) {
    pollfd p{console_, POLLIN, 0};
    // The 100 ms timeout lets the loop see `stop_` even while the pipe stays open and quiet.
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(console_, buffer, sizeof buffer);
    const std::lock_guard lock(mutex_);
    if (n <= 0) {
      ended_ = true;
      shown_.notify_all();
      return;
    }
    console_text_.append(buffer, static_cast<std::size_t>(n));
    shown_.notify_all();
  }
}

bool BoardProcess::ConsoleShows(std::string_view text, int times) {
  std::unique_lock lock(mutex_);
  std::size_t counted_to = 0;  // occurrences before here are counted
  int n = 0;
  // `counted_to` moves past each match, so each wake-up searches only the new text and counts no
  // match twice. Searching again from `at + 1` also counts matches that overlap.
  const auto found = [&] {
    for (auto at = console_text_.find(text, counted_to); at != std::string::npos;
         at = console_text_.find(text, at + 1)) {
      ++n;
      counted_to = at + 1;
    }
    return n >= times;
  };
  // The wait gives up after 20 seconds, or as soon as the console has closed.
  shown_.wait_for(lock, std::chrono::seconds(20), [&] { return found() || ended_; });
  return n >= times;
}

std::string BoardProcess::console() const {
  const std::lock_guard lock(mutex_);
  return console_text_;
}

bool BoardProcess::Running() const {
  return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

double BoardProcess::CpuSeconds() const {
  std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
  double on_cpu_ns = 0;
  // The first field of the file is time on the CPU in nanoseconds. If the file cannot be read, the
  // result stays 0.
  schedstat >> on_cpu_ns;
  return on_cpu_ns / 1e9;
}

}  // namespace virl::testing
