// USERIDS.BBS: records decoded field by field, written back byte for byte as they decode, and
// the file searched as a logon and a registration search it.
#include <cstdlib>
#include <span>

#include "fuzz/fuzz_board.h"
#include "users/find_user.h"
#include "users/user_file.h"
#include "users/user_record.h"

namespace {

using virl::kUserRecordSize;

// A record decoded and encoded again must decode to the same bytes once more: the codec keeps
// every field it reads.
void CheckRoundTrip(std::span<const std::uint8_t, kUserRecordSize> bytes) {
  const virl::UserRecordBytes once = virl::EncodeUserRecord(virl::DecodeUserRecord(bytes));
  const virl::UserRecordBytes twice = virl::EncodeUserRecord(virl::DecodeUserRecord(once));
  if (once != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + kUserRecordSize <= size; at += kUserRecordSize)
    CheckRoundTrip(std::span<const std::uint8_t, kUserRecordSize>(data + at, kUserRecordSize));

  virl::fuzz::FuzzBoard fuzz;
  virl::Board& board = fuzz.board();
  board.config.user_path = "USERS\\";
  board.users.file_name = "USERS\\USERIDS.BBS";
  virl::fuzz::WriteFile("USERS/USERIDS.BBS", virl::fuzz::AsText(data, size));
  // A name to look for: the first record's, as a caller would type it.
  std::string name;
  if (size >= kUserRecordSize) {
    const virl::UserRecord first = virl::DecodeUserRecord(
        std::span<const std::uint8_t, kUserRecordSize>(data, kUserRecordSize));
    name = std::string(first.name.view());
  }
  virl::FindUserByName(board, name);
  virl::FindUserByName(board, "NOBODY HERE");
  virl::FirstFreeRecord(board);
  virl::NextRecordNumber(board);
  const virl::DosFile file = virl::OpenUserFile(board, true);
  const std::int32_t count = virl::UserRecordCount(file);
  virl::UserRecord record;
  for (std::int32_t number = 1; number <= count + 1; ++number)
    virl::ReadUserRecord(file, number, record);
  return 0;
}
