// USERIDS.BBS as bytes in tests, through the board's own record codec: users put on file
// before a call, records read back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "users/user_record.h"

namespace virl::testing {

inline std::string UserFileBytes(const std::vector<UserRecord>& records) {
  std::string bytes;
  for (const UserRecord& record : records) {
    const UserRecordBytes encoded = EncodeUserRecord(record);
    bytes.append(encoded.begin(), encoded.end());
  }
  return bytes;
}

// Every whole record in `bytes`, record 1 first.
inline std::vector<UserRecord> UserRecordsIn(std::string_view bytes) {
  std::vector<UserRecord> records;
  for (std::size_t at = 0; at + kUserRecordSize <= bytes.size(); at += kUserRecordSize) {
    UserRecordBytes raw{};
    for (std::size_t i = 0; i < kUserRecordSize; ++i)
      raw[i] = static_cast<std::uint8_t>(bytes[at + i]);
    records.push_back(DecodeUserRecord(raw));
  }
  return records;
}

// Record `number` (from 1); the test fails when the bytes do not hold it.
inline UserRecord UserRecordAt(std::string_view bytes, std::size_t number) {
  const std::vector<UserRecord> records = UserRecordsIn(bytes);
  EXPECT_GE(records.size(), number) << "no record " << number;
  return number >= 1 && number <= records.size() ? records[number - 1] : UserRecord{};
}

}  // namespace virl::testing
