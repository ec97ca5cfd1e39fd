#include <chrono>
#include <string>

#include "messages/read_prompt_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "users/user_file.h"

namespace virl {

bool ReadChangeLevel(Board& board, int position) {
  if (board.caller.access_level != kSysopLevel) return false;
  ClearCallerScreen(board, false);
  const std::int16_t sender = board.messages.index.at(position).from_user;
  UserRecord& record = board.users.buffer;
  const DosFile file = OpenUserFile(board);
  // A sender whose record is gone has no level to change; nothing is written.
  if (!ReadUserRecord(file, sender, record)) {
    SendLine(board, " User Not Found");
    board.machine.Pause(std::chrono::milliseconds(1500));
    return true;
  }
  CallerColor(board, 'W');
  SendLine(board, record.name.str() + " (" + std::to_string(record.access_level) + ")");
  SendLine(board, record.phone);
  SendLine(board, record.street);
  SendLine(board, record.city_state_zip);
  CallerColor(board, 'Y');
  SendBlankLines(board, 1);
  const std::int16_t level = ReadNumber(board, kSysopLevel, 0, "New Level: ");
  // The list answer is no level: the record stays as it is.
  if (level < 0) return true;
  record.access_level = static_cast<std::uint8_t>(level & 0xFF);
  WriteUserRecord(OpenUserFile(board, true), sender, record);
  return true;
}

}  // namespace virl
