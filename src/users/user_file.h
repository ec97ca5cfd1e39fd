// USERIDS.BBS in the user directory and the one shared record buffer that the lookups, the
// save and the editors work through. Every operation opens the file afresh; a missing file is
// created empty and readable by its owner only. A short last record (a file cut in the
// middle of a write) is not counted: the next new user overwrites it.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "platform/dos_file.h"
#include "users/user_file_state.h"
#include "users/user_record.h"

namespace virl {

// Opens the user file, creating it empty (owner-only) when missing. With `must_exist`, a
// missing file is a run-time error instead. Any other failure is a run-time error.
DosFile OpenUserFile(Board& board, bool must_exist = false);
// Whole records in the file.
std::int32_t UserRecordCount(const DosFile& file);
// Record `number` (from 1) into `record`; false when the file holds no whole record there.
bool ReadUserRecord(const DosFile& file, std::int32_t number, UserRecord& record);
// Writes `record` at record `number` (from 1); a write error is a run-time error.
void WriteUserRecord(const DosFile& file, std::int32_t number, const UserRecord& record);

}  // namespace virl
