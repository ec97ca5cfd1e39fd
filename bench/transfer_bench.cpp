// A Zmodem download of 5 MiB through the board, measured against the same lrzsz programs
// talking straight to each other, in one run. Through the board: the driver (virl-dsz running
// sz) on its pseudo terminal, the relay, the UART and the virtual modem, telnet over loopback,
// and rz at the caller's end of the connection. Directly: sz and rz on a socket pair.
// Only downloads compare: what the caller sends reaches the board at the line's pace.
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/transfers.h"
#include "support/line_program.h"
#include "support/scratch_dir.h"
#include "support/transfer_caller.h"
#include "telnet_board.h"

namespace virl {
namespace {

using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kFileSize = std::size_t{5} << 20;

// Bytes of every value in no pattern, as in a compressed archive.
std::string NoiseBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242U;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

double Seconds(SteadyClock::duration span) {
  return std::chrono::duration<double>(span).count();
}


// sz and rz as virl-dsz and a caller run them, joined by a socket pair.
bool DirectDownload(const fs::path& file, const fs::path& into) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
  const pid_t sender =
      testing::StartOnLine({"sz", "-b", file.string()}, pair[0], pair[0], file.parent_path());
  const pid_t receiver = testing::StartOnLine({"rz", "-b"}, pair[1], pair[1], into);
  close(pair[0]);
  close(pair[1]);
  const bool sent = testing::ExitCode(sender) == 0;
  return testing::ExitCode(receiver) == 0 && sent;
}

// A board answering one caller on the virtual modem, its DSZ.COM the built virl-dsz.
class RemoteCall {
 public:
  RemoteCall() {
    fs::create_symlink(VIRL_DSZ, line_.dir().path() / "DSZ.COM");
    connected_ = line_.Answer([this](std::uint16_t port) {
      caller_.emplace(port);
      return caller_->connected();
    });
  }

  bool connected() const { return connected_; }
  const testing::ScratchDir& dir() const { return line_.dir(); }

  // The driver sends `name` from the board's directory; the caller's rz takes it into `into`.
  bool Download(std::string_view name, const fs::path& into) {
    int received = -1;
    std::atomic<bool> done{false};
    std::thread caller([&] {
      received = caller_->Attach({"rz", "-b"}, into, std::chrono::minutes(2));
      done = true;
    });
    const int sent = RunProtocolDriver(line_.board(), " sz " + std::string(name));
    // The driver's last words (sz's "OO") still have to leave the board: serve the line as
    // the board would while it goes on, until the caller's rz has ended.
    line_.ServeUntil([&] { return done.load(); });
    caller.join();
    return sent == 0 && received == 0;
  }

 private:
  TelnetBoard line_;
  std::optional<testing::TransferCaller> caller_;
  bool connected_ = false;
};

// Each iteration downloads the file both ways; the iteration's time is the board's. The
// counters give both rates and the board's share of the direct rate.
void BM_ZmodemDownloadBoardVersusDirect(benchmark::State& state) {
  if (access("/usr/bin/sz", X_OK) != 0) {
    state.SkipWithError("lrzsz is not installed");
    return;
  }
  RemoteCall call;
  if (!call.connected()) {
    state.SkipWithError("the call did not connect");
    return;
  }
  const std::string bytes = NoiseBytes(kFileSize);
  const fs::path file = call.dir().Write("BIG.BIN", bytes);
  double direct = 0;
  double board = 0;
  for (auto _ : state) {
    {
      const testing::ScratchDir home;
      const auto start = SteadyClock::now();
      const bool ok = DirectDownload(file, home.path());
      direct += Seconds(SteadyClock::now() - start);
      if (!ok || home.Read("BIG.BIN") != bytes) state.SkipWithError("the direct transfer failed");
    }
    const testing::ScratchDir home;
    const auto start = SteadyClock::now();
    const bool ok = call.Download("BIG.BIN", home.path());
    const double took = Seconds(SteadyClock::now() - start);
    board += took;
    state.SetIterationTime(took);
    if (!ok || home.Read("BIG.BIN") != bytes) state.SkipWithError("the board's transfer failed");
  }
  const double total = static_cast<double>(kFileSize) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
  if (direct > 0 && board > 0) {
    state.counters["direct_bytes_per_second"] = total / direct;
    state.counters["board_bytes_per_second"] = total / board;
    state.counters["board_share_of_direct"] = direct / board;
  }
}
BENCHMARK(BM_ZmodemDownloadBoardVersusDirect)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virl
