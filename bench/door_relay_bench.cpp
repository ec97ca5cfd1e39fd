// Programs run for a remote call, measured over a real telnet connection on loopback: how
// fast a door's output flows through the relay to the caller (1 MiB), and how soon after a
// door ends the caller sees the board again.
#include <poll.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/run_external.h"
#include "support/loopback.h"
#include "support/scratch_dir.h"
#include "telnet_board.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

using SteadyClock = std::chrono::steady_clock;
using testing::ConnectLoopback;

constexpr std::size_t kPayload = std::size_t{1} << 20;

// Reads everything on its own thread and notes when each read ended.
class TimedClient {
 public:
  explicit TimedClient(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~TimedClient() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  TimedClient(const TimedClient&) = delete;
  TimedClient& operator=(const TimedClient&) = delete;

  std::size_t received() const { return received_.load(); }
  // When the first `total` bytes had all arrived; waits until they have.
  SteadyClock::time_point When(std::size_t total) {
    while (received_.load() < total)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    const std::lock_guard lock(mutex_);
    for (const auto& [count, at] : reads_) {
      if (count >= total) return at;
    }
    return SteadyClock::now();
  }

 private:
  void Run() {
    char chunk[65536];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return;
      const std::lock_guard lock(mutex_);
      received_ += static_cast<std::size_t>(n);
      reads_.emplace_back(received_.load(), SteadyClock::now());
    }
  }

  int fd_;
  std::atomic<std::size_t> received_{0};
  std::mutex mutex_;
  std::vector<std::pair<std::size_t, SteadyClock::time_point>> reads_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A board answering one caller on the virtual modem, in a scratch directory of doors.
class RemoteCall {
 public:
  RemoteCall() {
    int fd = -1;
    if (!line_.Answer([&fd](std::uint16_t port) { return (fd = ConnectLoopback(port)) >= 0; }))
      return;
    client_ = std::make_unique<TimedClient>(fd);
  }

  bool connected() const { return client_ != nullptr; }
  Board& board() { return line_.board(); }
  TimedClient& client() { return *client_; }
  const testing::ScratchDir& dir() const { return line_.dir(); }
  // Serves the line until the client has `total` bytes.
  void DeliverUpTo(std::size_t total) {
    line_.ServeUntil([&] { return client_->received() >= total; });
  }

 private:
  TelnetBoard line_;
  std::unique_ptr<TimedClient> client_;
};

// A door writing 1 MiB: from its start to the last byte at the caller.
void BM_DoorOutputThroughTheRelay(benchmark::State& state) {
  RemoteCall call;
  if (!call.connected()) {
    state.SkipWithError("the call did not connect");
    return;
  }
  call.dir().Write("BIG.TXT", std::string(kPayload, 'A'));
  call.dir().Write("BIG.BAT", "exec cat BIG.TXT\n");
  for (auto _ : state) {
    const std::size_t goal = call.client().received() + kPayload;
    const auto start = SteadyClock::now();
    RunExternal(call.board(), "/C BIG.BAT REMOTE ", false);
    call.DeliverUpTo(goal);
    state.SetIterationTime(std::chrono::duration<double>(call.client().When(goal) - start).count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_DoorOutputThroughTheRelay)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A door's last words to the board's next line at the caller: the child's exit, its reaping
// and the relay's end.
void BM_DoorExitToTheBoard(benchmark::State& state) {
  RemoteCall call;
  if (!call.connected()) {
    state.SkipWithError("the call did not connect");
    return;
  }
  call.dir().Write("QUICK.BAT", "printf BYE\n");
  for (auto _ : state) {
    const std::size_t before = call.client().received();
    const int error = RunExternal(call.board(), "/C QUICK.BAT REMOTE ", true);
    SendText(call.board(), "MENU");
    if (error != 0) state.SkipWithError("the door did not start");
    call.DeliverUpTo(before + 7);
    const auto door_said = call.client().When(before + 3);
    const auto menu_came = call.client().When(before + 7);
    state.SetIterationTime(std::chrono::duration<double>(menu_came - door_said).count());
  }
}
BENCHMARK(BM_DoorExitToTheBoard)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace virl
