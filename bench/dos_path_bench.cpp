// What a DOS name costs to map onto the host: the exact spelling (one stat per component) and
// a spelling that differs in case, which scans the directory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/dos_path.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

class MessageDirectory {
 public:
  explicit MessageDirectory(int files) {
    std::filesystem::create_directory(dir_.path() / "MSGS");
    for (int i = 1; i <= files; ++i) {
      std::ofstream(dir_.path() / "MSGS" / ("O" + std::to_string(i) + ".MSG")) << "x";
    }
  }
  DosPathMapper Mapper() const {
    return DosPathMapper(FixedEnvironment({{"VIRL_DRIVE_C", dir_.path().string()}}));
  }

 private:
  testing::ScratchDir dir_;
};

void BM_MapExactName(benchmark::State& state) {
  const MessageDirectory messages(static_cast<int>(state.range(0)));
  const DosPathMapper mapper = messages.Mapper();
  for (auto _ : state) benchmark::DoNotOptimize(mapper.ToHost("C:\\MSGS\\O500.MSG"));
}
BENCHMARK(BM_MapExactName)->Arg(1000);

void BM_MapNameInOtherCase(benchmark::State& state) {
  const MessageDirectory messages(static_cast<int>(state.range(0)));
  const DosPathMapper mapper = messages.Mapper();
  for (auto _ : state) benchmark::DoNotOptimize(mapper.ToHost("C:\\msgs\\o500.msg"));
}
BENCHMARK(BM_MapNameInOtherCase)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace virl
