// The serial line's costs: what an idle board waiting for a call burns, how fast a key comes
// back as its echo over loopback telnet, how long a caller waits for the name prompt with and
// without the charset probe, and how fast caller output flows from SendText
// through the rings, the UART model and the virtual modem to a telnet client (beside a plain
// loopback socket copy of the same bytes).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "call/call_cycle.h"
#include "line/modem.h"
#include "platform/telnet_modem_line.h"
#include "support/board_process.h"
#include "support/loopback.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::size_t kPayload = std::size_t{1} << 20;

using testing::BoardProcess;
using testing::ConnectLoopback;
using testing::FreeLoopbackPort;
using testing::ReadUntilText;

// CPU used by the board while it waits 10 s for a call (after its start-up).
void BM_IdleBoardCpu(benchmark::State& state) {
  for (auto _ : state) {
    BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, FreeLoopbackPort());
    std::this_thread::sleep_for(seconds(5));  // start-up and the modem's initialisation
    const double before = board.CpuSeconds();
    const auto start = SteadyClock::now();
    std::this_thread::sleep_for(seconds(10));
    const double used = board.CpuSeconds() - before;
    if (!board.Running()) {
      state.SkipWithError("the board is not running");
      break;
    }
    const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * used / wall;
    state.counters["cpu_ms"] = used * 1000.0;
  }
}
BENCHMARK(BM_IdleBoardCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A key typed at the name prompt and its echo, over loopback telnet, against the real board;
// keys come no faster than the line carries them.
void BM_EchoRoundTrip(benchmark::State& state) {
  const std::uint16_t port = FreeLoopbackPort();
  BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  board.ConsoleShows("Awaiting Caller: ");
  const int fd = ConnectLoopback(port);
  std::string received;
  if (fd < 0 || !ReadUntilText(fd, received, "What Is Your First & Last Name? ")) {
    state.SkipWithError("the board did not answer");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    // A key, then a backspace to take it away again, so the line never fills up.
    const auto start = SteadyClock::now();
    (void)!write(fd, "a", 1);
    received.clear();
    if (!ReadUntilText(fd, received, "a", seconds(5))) {
      state.SkipWithError("no echo");
      break;
    }
    const auto elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
    state.SetIterationTime(elapsed);
    samples.push_back(elapsed * 1e6);
    (void)!write(fd, "\b", 1);
    received.clear();
    ReadUntilText(fd, received, "\b \b", seconds(5));
    // The line carries a character every 10 bit times (4.2 ms at 2400): keys typed faster
    // than that wait for the line, so the next key comes a little later, as from a person.
    std::this_thread::sleep_for(milliseconds(10));
  }
  close(fd);
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}
BENCHMARK(BM_EchoRoundTrip)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From the connection to the name prompt, against the real board: without the charset probe
// (VIRL_CHARSET=cp437), with it and a terminal that answers at once (a UTF-8 one), and with it
// and a terminal that never answers (the probe's whole wait).
void BM_ConnectToNamePrompt(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const std::uint16_t port = FreeLoopbackPort();
  BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port,
                     {{"VIRL_CHARSET", mode == 0 ? "cp437" : "auto"}});
  int calls = 0;
  for (auto _ : state) {
    if (!board.ConsoleShows("Awaiting Caller: ", calls + 1)) {
      state.SkipWithError("the board is not waiting");
      break;
    }
    const auto start = SteadyClock::now();
    const int fd = ConnectLoopback(port);
    std::string received;
    if (mode == 1) {
      if (fd < 0 || !ReadUntilText(fd, received, "\x1b[6n", seconds(10))) {
        state.SkipWithError("no probe");
        break;
      }
      (void)!write(fd, "\x1b[1;2R", 7);
    }
    if (fd < 0 || !ReadUntilText(fd, received, "What Is Your First & Last Name? ", seconds(20))) {
      state.SkipWithError("no name prompt");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
    close(fd);
    ++calls;
  }
}
BENCHMARK(BM_ConnectToNamePrompt)
    ->ArgName("probe")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Counts what a loopback client receives, from its own thread.
class CountingClient {
 public:
  explicit CountingClient(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~CountingClient() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  CountingClient(const CountingClient&) = delete;
  CountingClient& operator=(const CountingClient&) = delete;

  std::size_t received() const { return received_.load(); }
  // Waits until `total` bytes have arrived; the moment they had.
  SteadyClock::time_point WaitFor(std::size_t total) {
    while (received_.load() < total)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    return last_.load();
  }

 private:
  void Run() {
    char chunk[65536];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return;
      last_ = SteadyClock::now();
      received_ += static_cast<std::size_t>(n);
    }
  }

  int fd_;
  std::atomic<std::size_t> received_{0};
  std::atomic<SteadyClock::time_point> last_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// 1 MiB of caller output from SendText to a telnet client over loopback.
void BM_CallerOutputToTelnet(benchmark::State& state) {
  TelnetModemLine* line = nullptr;
  MachineOptions options;
  options.environment = FixedEnvironment({});
  RealClock clock;
  options.clock = &clock;
  options.line_backends = [&line, &clock](int com) -> std::unique_ptr<LineBackend> {
    if (com != 1) return nullptr;
    auto modem = std::make_unique<TelnetModemLine>(clock, 2400);
    std::string error;
    if (!modem->Listen("127.0.0.1", 0, error)) return nullptr;
    line = modem.get();
    return modem;
  };
  Machine machine(options);
  Board board(machine);
  board.config.com_port = 1;
  board.config.top_baud = 2400;
  board.line.port_base = 0x3F8;
  board.config.modem_reset = "ATZ{";
  board.config.modem_init = "ATE0V0X1S0=0{";
  board.config.modem_answer = "ATA{";
  board.config.modem_delay = 0;
  OpenLine(board);
  if (line == nullptr) {
    state.SkipWithError("no virtual modem");
    return;
  }
  std::thread dialer;
  int fd = -1;
  dialer = std::thread([&] { fd = ConnectLoopback(line->bound_port()); });
  WaitForCall(board);
  dialer.join();
  if (fd < 0 || !CallerPresent(board)) {
    state.SkipWithError("the call did not connect");
    return;
  }
  CountingClient client(fd);
  // Let the answer's stray bytes settle before counting.
  machine.waiter().Pause(milliseconds(200));

  std::string text(80, 'x');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>('A' + i % 26);
  for (auto _ : state) {
    const std::size_t goal = client.received() + kPayload;
    const auto start = SteadyClock::now();
    for (std::size_t sent = 0; sent < kPayload; sent += text.size())
      SendText(board, text);
    while (client.received() < goal)
      machine.waiter().WaitFor(milliseconds(1), [] { return false; });
    const auto end = client.WaitFor(goal);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_CallerOutputToTelnet)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same 1 MiB written straight to a loopback socket, for comparison.
void BM_PlainLoopbackSocketCopy(benchmark::State& state) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 1);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int client_fd = ConnectLoopback(ntohs(address.sin_port));
  const int server_fd = accept(listener, nullptr, nullptr);
  close(listener);
  CountingClient client(client_fd);
  std::string text(kPayload, 'x');
  for (auto _ : state) {
    const std::size_t goal = client.received() + kPayload;
    const auto start = SteadyClock::now();
    for (std::size_t sent = 0; sent < kPayload;) {
      const ssize_t n =
          write(server_fd, text.data() + sent, std::min<std::size_t>(4096, kPayload - sent));
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
    const auto end = client.WaitFor(goal);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  close(server_fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_PlainLoopbackSocketCopy)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virl
