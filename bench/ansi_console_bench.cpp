// How fast the local screen takes a stream like a coloured menu or a screen of ANSI art.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ansi_console.h"
#include "platform/video_memory.h"

namespace virl {
namespace {

constexpr std::size_t kStreamBytes = std::size_t{1} << 20;

// Text, CP437 frames, colour changes, cursor moves and line ends, repeated to 1 MiB.
std::string MixedStream() {
  const std::string lines[] = {
      "\x1b[0;1;36m\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\x1b[0m\r\n",
      "\x1b[1;33;44m Main menu \x1b[0m  \x1b[32m[M]\x1b[0messages  \x1b[32m[F]\x1b[0miles\r\n",
      "The quick brown fox jumps over the lazy dog, again and again, until the line wraps.\r\n",
      "\x1b[5;31mNew mail!\x1b[25m \x1b[7m reversed \x1b[27m\x1b[K\r\n",
      "\x1b[s\x1b[1;60H\x1b[1;37;41m 12:00 \x1b[u\x1b[0m\tcol\ttab\tstops\r\n",
      "\x1b[12;30H\x1b[0;35mcentred text\x1b[2A\x1b[3Cup\x1b[B\x1b[D\r\n",
  };
  std::string stream;
  stream.reserve(kStreamBytes + 256);
  while (stream.size() < kStreamBytes) {
    for (const auto& line : lines)
      stream += line;
  }
  stream.resize(kStreamBytes);
  return stream;
}

void BM_AnsiConsoleMixedStream(benchmark::State& state) {
  const std::string stream = MixedStream();
  VideoMemory screen;
  AnsiConsole console(screen);
  for (auto _ : state) {
    console.Write(stream);
    benchmark::DoNotOptimize(screen.generation());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_AnsiConsoleMixedStream)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virl
