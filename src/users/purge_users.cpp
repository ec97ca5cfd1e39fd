/*
 * Makes users inactive by level or by days since their last call, and can make them active again.
 * Both purge passes run through PurgePass, which reads each record number of the user file into
 * the shared board.users.buffer, so InactivateUser acts on whichever record was read last.
 * Inactivation marks messages deleted in the loaded message index; RestoreUsers does not undelete
 * them.
 */
#include "users/purge_users.h"

#include <chrono>
#include <cstdint>

#include "messages/message_deletion.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "users/user_file.h"

namespace virl {
namespace {

using std::chrono::milliseconds;

// ReadClock with neither start nor accumulate: the date only, the call's count untouched.
constexpr std::uint16_t kClockReadOnly = 0;

// Records already inactive, and those at kSysopLevel or above, are never read as candidates, so
// neither pass changes them.
bool IsPurgeCandidate(const UserRecord& record) {
  return record.active != 0 && record.access_level < kSysopLevel;
}

// ReadClock fills board.clock_reading, and DayNumber turns that date into a day number.
int TodaysDayNumber(Board& board) {
  ReadClock(board, kClockReadOnly);
  ClockReading today = board.clock_reading;
  std::uint16_t number = 0;
  DayNumber(today.month, today.day, today.year, number, 0);
  return number;
}

// Every candidate is read into the shared buffer, inactivated when `purge` says so, and
// written back in place whether it changed or not.
template <typename Purge>
void PurgePass(Board& board, Purge purge) {
  // The file is opened once and held for the whole pass.
  const DosFile file = OpenUserFile(board);
  const std::int32_t count = UserRecordCount(file);
  for (std::int32_t number = 1; number <= count; ++number) {
    UserRecord& record = board.users.buffer;
    // A short last record or a non-candidate is skipped and not written back.
    if (!ReadUserRecord(file, number, record) || !IsPurgeCandidate(record)) continue;
    if (purge(record)) InactivateUser(board);
    WriteUserRecord(file, number, record);
  }
}

void Done(Board& board) {
  CallerColor(board, 'G');
  SendBlankLines(board, 1);
  SendLine(board, "Done!");
  board.machine.Pause(milliseconds(2000));
}

}  // namespace

void InactivateUser(Board& board) {
  UserRecord& record = board.users.buffer;
  SendLine(board, record.name.str() + " - Inactivated");
  record.active = 0;
  const MessageIndex& index = board.messages.index;
  // Messages are matched by sender or addressee record number, across positions 1 to index.count.
  for (int position = 1; position <= index.count; ++position) {
    const MessageHeader& header = index.at(position);
    if (header.from_user == record.record_number || header.to_user == record.record_number)
      MarkDeleted(board, position);
  }
}

void PurgeByLevel(Board& board) {
  board.machine.console().ClearScreen();
  if (AskKey(board, "Delete By Access Level (Y/N) ? ") != 'Y') return;
  // A minimum of 0 inactivates nobody, because no unsigned level is below 0.
  const int minimum = ReadNumber(board, 8, 0, "Minimum Access To Remain: ");
  if (minimum > 0) board.machine.Pause(milliseconds(500));
  SendLine(board, " ");
  CallerColor(board, 'Y');
  PurgePass(board, [minimum](const UserRecord& record) { return record.access_level < minimum; });
  Done(board);
}

void PurgeUsers(Board& board) {
  ClearCallerScreen(board, true);
  CallerColor(board, 'G');
  PurgeByLevel(board);

  board.machine.console().ClearScreen();
  // Any answer but Y ends with its own "Done!" and skips the days pass.
  if (AskKey(board, "Delete By Number Of Days Since Last On (Y/N)? ") != 'Y') {
    SendLine(board, "Done!");
    board.machine.Pause(milliseconds(1500));
    return;
  }
  const int days = ReadNumber(board, 1000, 0, "Number Of Days Since Last Call: ");
  // With today at day 20000 and days 90, the cutoff is 19910, and records last on before day 19910
  // are inactivated; with days 0 the cutoff is 0 and the lambda refuses every record.
  const int cutoff = days > 0 ? TodaysDayNumber(board) - days : 0;
  ClearCallerScreen(board, true);
  CallerColor(board, 'C');
  SendLine(board, " ");
  CallerColor(board, 'Y');
  // The stored day number holds its low 16 bits only.
  PurgePass(board, [days, cutoff](const UserRecord& record) {
    return days > 0 && static_cast<int>(record.last_call_day & 0xFFFF) < cutoff;
  });
  Done(board);
}

void RestoreUsers(Board& board) {
  const DosFile file = OpenUserFile(board);
  ClearCallerScreen(board, true);
  SendLine(board, "Inactive Users Will Be Restored");
  const std::int32_t count = UserRecordCount(file);
  for (std::int32_t number = 1; number <= count; ++number) {
    UserRecord& record = board.users.buffer;
    if (!ReadUserRecord(file, number, record)) continue;
    // Level 0 records stay inactive.
    if (record.active == 0 && record.access_level != 0) {
      record.active = 1;
      SendLine(board, record.name.str() + " - Activated");
    }
    // Only active records are written back, so records that stay inactive are left untouched on
    // disk.
    if (record.active != 0) WriteUserRecord(file, number, record);
  }
  SendLine(board, "Done!");
  board.machine.Pause(milliseconds(2000));
}

}  // namespace virl
