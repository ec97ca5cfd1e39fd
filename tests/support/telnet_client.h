// A caller on a real telnet connection to the built board, for end-to-end tests: types at a
// person's pace (each key once the board answered the one before) and waits for texts.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "support/loopback.h"

namespace virl::testing {

class TelnetClient {
 public:
  explicit TelnetClient(std::uint16_t port) : fd_(ConnectLoopback(port)) {}
  ~TelnetClient() { Close(); }
  TelnetClient(const TelnetClient&) = delete;
  TelnetClient& operator=(const TelnetClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  void Send(std::string_view bytes) { (void)!write(fd_, bytes.data(), bytes.size()); }
  // Types one key at a time, each once the board has answered the one before (a key that
  // arrives while the board is still echoing is taken away, as on the real line).
  void Type(std::string_view keys) {
    for (const char c : keys) {
      const std::size_t before = received_.size();
      Send(std::string_view(&c, 1));
      ReadUntil(
          fd_, received_, [&] { return received_.size() > before; }, std::chrono::seconds(5));
    }
  }
  // Waits for `text` to arrive after whatever the previous wait found: prompts repeat.
  bool WaitFor(std::string_view text, std::chrono::steady_clock::duration patience = std::chrono::seconds(20)) {
    std::size_t at = std::string::npos;
    ReadUntil(
        fd_, received_,
        [&] {
          at = received_.find(text, seen_);
          return at != std::string::npos;
        },
        patience);
    if (at == std::string::npos) return false;
    seen_ = at + text.size();
    return true;
  }
  // Waits for the prompt, then types the answer.
  bool Answer(std::string_view prompt, std::string_view keys) {
    if (!WaitFor(prompt)) return false;
    Type(keys);
    return true;
  }
  // True when the board closed the connection within the time.
  bool WaitForClose(std::chrono::steady_clock::duration patience = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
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
  std::size_t seen_ = 0;
};

}  // namespace virl::testing
