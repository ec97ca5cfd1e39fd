// The message base's own work on a full index of 1000 messages: a scan whose filters select
// nothing (every entry looked at, none shown), the logon's mail check of a caller with no
// mail (the scan in mailbox mode; nothing waits to be saved) and SaveMessageIndex alone, an
// atomic rewrite synced to the disk. The board runs on the simulated clock, so the scans' closing pause costs nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "messages/message_index_file.h"
#include "messages/scan_messages.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "users/check_mailbox.h"

namespace virl {
namespace {

struct FullBase {
  FullBase() {
    Board& board = t.board();
    board.config.message_path = "MSGS\\";
    board.config.message_sections = 2;
    board.config.private_message_area = 2;
    board.config.private_message_level = 2;
    t.directory().Write("MSGS/.keep", "");
    std::string bytes;
    for (int n = 1; n <= kMaxMessages; ++n) {
      MessageHeader h;
      h.number = static_cast<std::int16_t>(n);
      h.from_user = static_cast<std::int16_t>(1 + n % 50);
      h.to_user = static_cast<std::int16_t>(n % 3 == 0 ? 0 : 1 + n % 40);
      h.subject = n % 4 == 0 ? "MSG " + std::to_string(n - 1) : "SUBJECT " + std::to_string(n);
      h.section = static_cast<std::uint8_t>(1 + n % 2);
      h.is_private = n % 5 == 0 ? 1 : 0;
      h.received = n % 2;
      const MessageHeaderBytes raw = EncodeMessageHeader(h);
      bytes.append(raw.begin(), raw.end());
    }
    t.directory().Write("MSGS/MESSAGES.BBS", bytes);
    LoadMessageIndex(board);
    t.OpenCom1();
    board.line.local_mode = true;  // a caller present, at the console
    board.caller.access_level = 2;
    board.caller.record_number = 77;  // no message is to or from him
  }

  testing::TestBoard t;
  testing::CurrentDirectory inside{t.directory().path()};
};

void BM_ScanSelectingNothingOf1000(benchmark::State& state) {
  FullBase b;
  for (auto _ : state) ScanMessages(b.t.board(), 1, 0, 77, 0);
  state.counters["entries_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kMaxMessages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanSelectingNothingOf1000)->Unit(benchmark::kMicrosecond);

void BM_MailboxScanWithNoMailOf1000(benchmark::State& state) {
  FullBase b;
  for (auto _ : state) {
    b.t.board().messages.scan.mailbox_mode = true;
    ScanMessages(b.t.board(), 1, 0, 77, 0);
    b.t.board().messages.scan.mailbox_mode = false;
  }
}
BENCHMARK(BM_MailboxScanWithNoMailOf1000)->Unit(benchmark::kMicrosecond);

// The whole mail check as the logon runs it.
void BM_CheckMailboxWithNoMailOf1000(benchmark::State& state) {
  FullBase b;
  for (auto _ : state) CheckMailbox(b.t.board());
}
BENCHMARK(BM_CheckMailboxWithNoMailOf1000)->Unit(benchmark::kMicrosecond);

void BM_SaveMessageIndexOf1000(benchmark::State& state) {
  FullBase b;
  for (auto _ : state) SaveMessageIndex(b.t.board());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxMessages *
                          static_cast<std::int64_t>(kMessageHeaderSize));
}
BENCHMARK(BM_SaveMessageIndexOf1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace virl
