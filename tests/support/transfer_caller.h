// A caller on a real loopback telnet connection to the board, with a transfer program (lrzsz's
// sz or rz) attached to the connection as a terminal program would run it: the dialogue by
// text, then the program's bytes both ways with the telnet escaping handled.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virl::testing {

class TransferCaller {
 public:
  using Clock = std::chrono::steady_clock;

  // Connects and agrees to binary both ways, as the board offers.
  explicit TransferCaller(std::uint16_t port);
  ~TransferCaller();
  TransferCaller(const TransferCaller&) = delete;
  TransferCaller& operator=(const TransferCaller&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Waits for `prompt`, then types `keys` one at a time, each once the board has answered.
  bool Answer(std::string_view prompt, std::string_view keys);
  // Waits for `text` after what an earlier wait found.
  bool WaitFor(std::string_view text);
  const std::string& received() const { return received_; }
  // Hangs up: the connection closes.
  void Close();

  // Runs `argv` in `directory` with the connection as its line: IAC IAC from the board is
  // one 0xFF for the program, other telnet commands are dropped, and every 0xFF the program
  // sends is doubled. With `interrupt_after`, the program gets SIGTERM once it has been given
  // that many bytes (lrzsz then sends its cancel). The last 4 KiB the program was given count
  // as received as well (the board's next words may have gone to it). Its exit status.
  int Attach(const std::vector<std::string>& argv, const std::filesystem::path& directory,
             Clock::duration patience = std::chrono::seconds(60),
             std::optional<std::size_t> interrupt_after = std::nullopt);
  // When the last Attach interrupted its program.
  std::optional<Clock::time_point> interrupted_at() const { return interrupted_at_; }

 private:
  int fd_;
  std::string received_;
  std::size_t seen_ = 0;
  std::optional<Clock::time_point> interrupted_at_;
};

}  // namespace virl::testing
