#include "users/user_file.h"

namespace virl {
namespace {

std::uint64_t RecordOffset(std::int32_t number) {
  return static_cast<std::uint64_t>(number - 1) * kUserRecordSize;
}

}  // namespace

DosFile OpenUserFile(Board& board, bool must_exist) {
  const OpenMode mode = must_exist ? OpenMode::kReadWrite : OpenMode::kOpenOrCreate;
  return OrDie(board.machine.dos().Open(board.users.file_name, mode, NewFileAccess::kOwnerOnly));
}

std::int32_t UserRecordCount(const DosFile& file) {
  const std::uint64_t records = OrDie(file.Size()) / kUserRecordSize;
  // Far past anything a record number can reach; keeps the count in range.
  constexpr std::uint64_t kCountLimit = 0x7FFFFFFF;
  return static_cast<std::int32_t>(records < kCountLimit ? records : kCountLimit);
}

bool ReadUserRecord(const DosFile& file, std::int32_t number, UserRecord& record) {
  if (number < 1) return false;
  UserRecordBytes bytes;
  const std::size_t got = OrDie(file.ReadAt(RecordOffset(number), bytes));
  if (got < kUserRecordSize) return false;
  record = DecodeUserRecord(bytes);
  return true;
}

void WriteUserRecord(const DosFile& file, std::int32_t number, const UserRecord& record) {
  // A number no record can have would land the bytes somewhere wild: stop instead.
  if (number < 1 || number > kMaxUserRecords) RuntimeError(kDosDiskWriteError);
  const UserRecordBytes bytes = EncodeUserRecord(record);
  CheckDos(file.WriteAt(RecordOffset(number), bytes));
}

}  // namespace virl
