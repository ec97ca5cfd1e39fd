// The cost of a name lookup in a large user file: the scan the logon runs for every name
// typed, for the last of 10,000 users and for a name that is not on file.
#include <benchmark/benchmark.h>

#include <string>

#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "users/find_user.h"
#include "users/reset_caller_state.h"
#include "users/user_record.h"

namespace virl {
namespace {

constexpr int kUsers = 10000;

struct UserFileBoard {
  UserFileBoard() {
    t.board().config.user_path = "USERS\\";
    ResetCallerState(t.board());
    std::string bytes;
    bytes.reserve(kUsers * kUserRecordSize);
    for (int i = 1; i <= kUsers; ++i) {
      UserRecord r;
      r.name = "USER NUMBER " + std::to_string(i);
      r.active = 1;
      r.record_number = static_cast<std::int16_t>(i);
      const UserRecordBytes raw = EncodeUserRecord(r);
      bytes.append(raw.begin(), raw.end());
    }
    t.directory().Write("USERS/USERIDS.BBS", bytes);
  }

  testing::TestBoard t;
  testing::CurrentDirectory inside{t.directory().path()};
};

void FindOne(benchmark::State& state, const std::string& name, std::int16_t expected) {
  UserFileBoard b;
  for (auto _ : state) {
    const std::int16_t found = FindUserByName(b.t.board(), name);
    if (found != expected) state.SkipWithError("wrong record");
    benchmark::DoNotOptimize(found);
  }
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kUsers, benchmark::Counter::kIsRate);
}

void BM_FindLastOf10000Users(benchmark::State& state) {
  FindOne(state, "USER NUMBER " + std::to_string(kUsers), kUsers);
}
BENCHMARK(BM_FindLastOf10000Users)->Unit(benchmark::kMicrosecond);

void BM_FindMissingAmong10000Users(benchmark::State& state) {
  FindOne(state, "NOBODY AT ALL", 0);
}
BENCHMARK(BM_FindMissingAmong10000Users)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace virl
