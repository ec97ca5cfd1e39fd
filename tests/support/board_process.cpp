#include "support/board_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/loopback.h"

namespace virl::testing {

BoardProcess::BoardProcess(const std::filesystem::path& binary,
                           const std::filesystem::path& board_dir, std::uint16_t telnet_port,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
  std::filesystem::copy(board_dir, dir_.path(), std::filesystem::copy_options::recursive);
  int out[2] = {-1, -1};
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    if (chdir(dir_.path().c_str()) != 0) _exit(99);
    const std::string com1 = "telnet:127.0.0.1:" + std::to_string(telnet_port);
    setenv("VIRL_COM1", com1.c_str(), 1);
    setenv("VIRL_CONSOLE", "none", 1);
    for (const auto& [name, value] : environment)
      setenv(name.c_str(), value.c_str(), 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  close(out[1]);
  console_ = out[0];
}

BoardProcess::~BoardProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (console_ >= 0) close(console_);
}

bool BoardProcess::ConsoleShows(std::string_view text, int times) {
  return ReadUntil(console_, console_text_, [&] {
    int n = 0;
    for (auto at = console_text_.find(text); at != std::string::npos;
         at = console_text_.find(text, at + 1))
      ++n;
    return n >= times;
  });
}

bool BoardProcess::Running() const {
  return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

double BoardProcess::CpuSeconds() const {
  std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
  double on_cpu_ns = 0;
  schedstat >> on_cpu_ns;
  return on_cpu_ns / 1e9;
}

}  // namespace virl::testing
