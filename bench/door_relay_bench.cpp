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
#include "call/call_cycle.h"
#include "line/modem.h"
#include "platform/telnet_modem_line.h"
#include "support/loopback.h"
#include "support/scratch_dir.h"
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
  RemoteCall() : machine_(Options()), board_(machine_) {
    board_.config.com_port = 1;
    board_.config.top_baud = 2400;
    board_.line.port_base = 0x3F8;
    board_.config.modem_reset = "ATZ{";
    board_.config.modem_init = "ATE0V0X1S0=0{";
    board_.config.modem_answer = "ATA{";
    board_.config.modem_delay = 0;
    OpenLine(board_);
    if (line_ == nullptr) return;
    int fd = -1;
    std::thread dialer([&] { fd = ConnectLoopback(line_->bound_port()); });
    WaitForCall(board_);
    dialer.join();
    if (fd < 0 || !CallerPresent(board_)) return;
    client_ = std::make_unique<TimedClient>(fd);
    board_.caller.access_level = kSysopLevel;  // no time limit on the doors
    machine_.waiter().Pause(std::chrono::milliseconds(200));  // the answer's bytes settle
  }

  bool connected() const { return client_ != nullptr; }
  Board& board() { return board_; }
  TimedClient& client() { return *client_; }
  const testing::ScratchDir& dir() const { return dir_; }
  // Serves the line until the client has `total` bytes.
  void DeliverUpTo(std::size_t total) {
    while (client_->received() < total)
      machine_.waiter().WaitFor(std::chrono::milliseconds(1), [] { return false; });
  }

 private:
  MachineOptions Options() {
    MachineOptions options;
    options.environment = FixedEnvironment({});
    options.clock = &clock_;
    options.line_backends = [this](int com) -> std::unique_ptr<LineBackend> {
      if (com != 1) return nullptr;
      auto modem = std::make_unique<TelnetModemLine>(clock_, 2400);
      std::string error;
      if (!modem->Listen("127.0.0.1", 0, error)) return nullptr;
      line_ = modem.get();
      return modem;
    };
    return options;
  }

  testing::ScratchDir dir_;
  testing::CurrentDirectory inside_{dir_.path()};
  RealClock clock_;
  TelnetModemLine* line_ = nullptr;
  Machine machine_;
  Board board_;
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
