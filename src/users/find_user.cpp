#include "users/find_user.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "users/user_file.h"
#include "users/user_record.h"

namespace virl {
namespace {

// Records fetched per read: a scan of a large file costs a few dozen reads, not one per user.
constexpr std::int32_t kRecordsPerRead = 256;
constexpr std::size_t kNameLength = 0;  // the name's length byte; its text follows
constexpr std::size_t kNameCapacity = 26;
constexpr std::size_t kActive = 34;

using RecordBytes = std::span<const std::uint8_t, kUserRecordSize>;

// The name as the record holds it; a damaged length byte is cut to the capacity.
std::string_view StoredName(RecordBytes bytes) {
  const std::size_t length = std::min<std::size_t>(bytes[kNameLength], kNameCapacity);
  return {reinterpret_cast<const char*>(bytes.data() + kNameLength + 1), length};
}

// Reads the user file from its first record in order until `wanted` accepts one. The record
// that matched, or else the last one examined, is left in the shared buffer, as if every
// record had been read into it in turn. Returns the matching number, or 0. Records past the
// last number a record can have are not looked at.
std::int16_t ScanUserFile(Board& board, const std::function<bool(RecordBytes)>& wanted) {
  const DosFile file = OpenUserFile(board);
  const std::int32_t count = std::min(UserRecordCount(file), kMaxUserRecords);
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kRecordsPerRead) * kUserRecordSize);
  std::int32_t number = 0;
  while (number < count) {
    const std::int32_t in_chunk = std::min(kRecordsPerRead, count - number);
    const std::span<std::uint8_t> part(chunk.data(), in_chunk * kUserRecordSize);
    CheckDos(file.ReadExactAt(static_cast<std::uint64_t>(number) * kUserRecordSize, part));
    for (std::int32_t i = 0; i < in_chunk; ++i) {
      const RecordBytes record(part.data() + i * kUserRecordSize, kUserRecordSize);
      ++number;
      if (wanted(record)) {
        board.users.buffer = DecodeUserRecord(record);
        return static_cast<std::int16_t>(number);
      }
      if (number == count) board.users.buffer = DecodeUserRecord(record);
    }
  }
  return 0;
}

}  // namespace

std::int16_t FindUserByName(Board& board, std::string_view name) {
  const std::string_view wanted = name.substr(0, kNameCapacity);
  return ScanUserFile(board, [wanted](RecordBytes record) {
    return record[kActive] != 0 && StoredName(record) == wanted;
  });
}

std::int16_t FirstFreeRecord(Board& board) {
  return ScanUserFile(board, [](RecordBytes record) { return record[kActive] == 0; });
}

std::int16_t NextRecordNumber(Board& board) {
  const std::int16_t free_slot = FindUserByName(board, kFreeRecordName);
  if (free_slot != 0) return free_slot;
  const DosFile file = OpenUserFile(board);
  const std::int32_t next = UserRecordCount(file) + 1;
  // Record numbers are 16-bit: a full file has no next one.
  return next <= kMaxUserRecords ? static_cast<std::int16_t>(next) : std::int16_t{0};
}

}  // namespace virl
