#include "users/user_lookup.h"

#include "users/user_file.h"
#include "users/user_record.h"

namespace virl {
namespace {

// Record `number` read on its own; a default (empty, level 0) record when the file has none
// there, since a message may still name a user whose record is gone.
UserRecord ReadByNumber(Board& board, std::int16_t number) {
  UserRecord record;
  if (number < 1) return record;
  const DosFile file = OpenUserFile(board);
  if (!ReadUserRecord(file, number, record)) return UserRecord{};
  return record;
}

}  // namespace

CountedString<26> GetUserName(Board& board, std::int16_t number) {
  return ReadByNumber(board, number).name;
}

std::uint8_t GetUserLevel(Board& board, std::int16_t number) {
  return ReadByNumber(board, number).access_level;
}

}  // namespace virl
