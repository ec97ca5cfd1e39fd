#include "users/edit_user.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos_file.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"
#include "users/ask_user_name.h"
#include "users/choose_clear_code.h"
#include "users/choose_screen_type.h"
#include "users/control_char.h"
#include "users/find_user.h"
#include "users/read_phone_number.h"
#include "users/save_caller.h"
#include "users/user_file.h"
#include "terminal/printable_text.h"

namespace virl {
namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kLineFeed = 10;
constexpr int kLastField = 15;
constexpr int kRenameField = 11;

bool SysopOnLine(const Board& board) {
  return board.caller.access_level == kSysopLevel;
}

std::string YesNo(bool yes) {
  return yes ? "YES" : "NO";
}

// Counts are shown in three columns at most; a longer number loses its tail.
std::string ShortCount(std::int16_t count) {
  return std::to_string(count).substr(0, 3);
}

std::string ScreenTypeName(std::uint8_t screen_type) {
  switch (screen_type) {
    case 1:
      return "Mono Graphics";
    case 2:
      return "ANSI Graphics";
    case 3:
      return "ASCII + Color";
    default:
      return "";
  }
}

// The values come from the record buffer. The password is never sent in clear, not even to
// its owner: one '*' per character, as the sysop's status window shows it.
void ShowFields(Board& board) {
  const UserRecord& record = board.users.buffer;
  SendLine(board, " 1.  Password        : " + std::string(record.password.size(), '*'));
  SendLine(board, " 2.  Telephone       : " + PrintableText(record.phone.view()));
  SendLine(board, " 3.  Street          : " + PrintableText(record.street.view()));
  SendLine(board, " 4.  City/State/Zip  : " + PrintableText(record.city_state_zip.view()));
  SendLine(board, " 5.  Line Feeds Sent : " + YesNo(record.linefeed_char == kLineFeed));
  SendLine(board, " 6.  Prompt Bell On  : " + YesNo(record.prompt_bell != 0));
  SendText(board, " 7.  Clear Screen    : ");
  for (const char byte : record.clear_screen_code.view())
    ShowControlChar(board, static_cast<std::uint8_t>(byte));
  SendLine(board, "");
  SendLine(board, " 8.  Screen Type     : " + ScreenTypeName(record.screen_type));
  SendLine(board, std::string(" 9.  Expert Status   : ") +
                      (record.novice == kExpertUser ? "TRUE" : "False"));
  SendLine(board, std::string("10.  Hotkeys On/Off  : ") +
                      (record.hotkeys != 0 ? "Hotkeys On" : "Hotkeys Off"));
  if (!SysopOnLine(board)) return;
  SendLine(board, "11.  User Name       : " + PrintableText(record.name.view()));
  SendLine(board, "12.  Access Level    : " + std::string(1, LevelDigit(record.access_level)));
  SendLine(board, std::string("13.  Active User     : ") + (record.active != 0 ? "TRUE" : "FALSE"));
  SendLine(board, "14.  Number Uploads  : " + ShortCount(record.uploads));
  SendLine(board, "15.  Number Downloads: " + ShortCount(record.downloads));
}

// Each question below gives nothing when the caller is gone by the time it is answered: a
// half-typed password or a key read from a dropped line must not change the record.

// A password of fewer than two characters is refused as registration refuses it: an empty
// one would let anybody in under this name with Enter.
std::optional<CountedString<14>> AskPassword(Board& board) {
  const CountedString<255> typed = ReadLine(board, "New Password: ", 14, false);
  if (!CallerPresent(board)) return std::nullopt;
  if (typed.size() < 2) {
    SendLine(board, "Password must be longer than 1 character!");
    return std::nullopt;
  }
  return CountedString<14>(UpperCase(typed).view());
}

std::optional<CountedString<14>> AskPhone(Board& board, const CountedString<14>& current) {
  SendBlankLines(board, 1);
  CountedString<14> phone = current;
  ReadPhoneNumber(board, phone);
  if (!CallerPresent(board)) return std::nullopt;
  return CountedString<14>(UpperCase(phone).view());
}

// Street or city: asked until longer than `longer_than` and confirmed; kept as typed.
std::optional<CountedString<25>> AskAddressLine(Board& board, std::string_view prompt,
                                                std::size_t longer_than) {
  CountedString<255> answer;
  do {
    SendBlankLines(board, 1);
    do {
      answer = ReadLine(board, prompt, 25, true);
    } while (answer.size() <= longer_than && CallerPresent(board));
  } while (CallerPresent(board) && AskKey(board, " Correct (Y/N)? ") != 'Y');
  board.machine.Pause(milliseconds(10));
  if (!CallerPresent(board)) return std::nullopt;
  return CountedString<25>(answer.view());
}

std::optional<CountedString<25>> AskStreet(Board& board) {
  return AskAddressLine(board, "Street Address? ", 5);
}

std::optional<CountedString<25>> AskCity(Board& board) {
  return AskAddressLine(board, "City, State (XX), Zip? ", 10);
}

// A number question of fields 12, 14 and 15. "?" (-1) leaves the value as it was: stored, it
// would read as level 255 or a count of -1.
std::optional<std::int16_t> AskCount(Board& board, std::int16_t max, std::string_view prompt) {
  const std::int16_t answer = ReadNumber(board, max, 0, prompt);
  if (answer < 0 || !CallerPresent(board)) return std::nullopt;
  return answer;
}

std::uint8_t SwitchedLineFeed(std::uint8_t linefeed) {
  return linefeed == kLineFeed ? 0 : kLineFeed;
}

std::uint8_t SwitchedFlag(std::uint8_t flag) {
  return flag == 0 ? 1 : 0;
}

// Fields 1 to 10 of the caller's own record: his working values change and are saved at once,
// which also refills the record buffer from them.
void ChangeOwnField(Board& board, int choice) {
  CallerState& caller = board.caller;
  bool changed = true;
  switch (choice) {
    case 1:
      if (const auto password = AskPassword(board))
        caller.password = *password;
      else
        changed = false;
      break;
    case 2:
      if (const auto phone = AskPhone(board, caller.phone))
        caller.phone = *phone;
      else
        changed = false;
      break;
    case 3:
      if (const auto street = AskStreet(board))
        caller.street = *street;
      else
        changed = false;
      break;
    case 4:
      if (const auto city = AskCity(board))
        caller.city_state_zip = *city;
      else
        changed = false;
      break;
    case 5:
      caller.linefeed_char = SwitchedLineFeed(caller.linefeed_char);
      break;
    case 6:
      caller.prompt_bell = !caller.prompt_bell;
      break;
    case 7:
      ChooseClearCode(board, false);
      break;
    case 8:
      ChooseScreenType(board, false);  // saves the caller itself
      changed = false;
      break;
    case 9:
      caller.expert = !caller.expert;
      break;
    case 10:
      caller.hotkeys = !caller.hotkeys;
      break;
    default:
      changed = false;
      break;
  }
  if (changed) SaveCaller(board);
}

// Fields 1 to 10 of another user's record: only the record buffer changes.
void ChangeRecordField(Board& board, int choice) {
  UserRecord& record = board.users.buffer;
  switch (choice) {
    case 1:
      if (const auto password = AskPassword(board)) record.password = *password;
      break;
    case 2:
      if (const auto phone = AskPhone(board, record.phone)) record.phone = *phone;
      break;
    case 3:
      if (const auto street = AskStreet(board)) record.street = *street;
      break;
    case 4:
      if (const auto city = AskCity(board)) record.city_state_zip = *city;
      break;
    case 5:
      record.linefeed_char = SwitchedLineFeed(record.linefeed_char);
      break;
    case 6:
      record.prompt_bell = SwitchedFlag(record.prompt_bell);
      break;
    case 7:
      ChooseClearCode(board, true);
      break;
    case 8:
      ChooseScreenType(board, true);
      break;
    case 9:
      // The sysop can take expert status away, not give it.
      record.novice = kNoviceUser;
      break;
    case 10:
      record.hotkeys = SwitchedFlag(record.hotkeys);
      break;
    default:
      break;
  }
}

void RenameUser(Board& board) {
  const CountedString<255> typed = ReadLine(board, "New Name? ", 26, true);
  if (CallerPresent(board)) board.users.buffer.name = UpperCase(typed).view();
}

// Fields 12 to 15, for a level-9 caller in either mode: always the record buffer.
void ChangeSysopField(Board& board, int choice) {
  UserRecord& record = board.users.buffer;
  switch (choice) {
    case 12:
      if (const auto level = AskCount(board, kSysopLevel, "New Level Desired: "))
        record.access_level = static_cast<std::uint8_t>(*level);
      break;
    case 13: {
      const char key = AskKey(board, "(A)ctive Or (I)nactive: ");
      if (CallerPresent(board)) record.active = key == 'A' ? 1 : 0;
      break;
    }
    case 14:
      if (const auto uploads = AskCount(board, 1000, "Number Of Uploads: "))
        record.uploads = *uploads;
      break;
    case 15:
      if (const auto downloads = AskCount(board, 1000, "Number Of Downloads: "))
        record.downloads = *downloads;
      break;
    default:
      break;
  }
}

std::int16_t FindEditedRecord(Board& board, std::string_view name, EditMode mode,
                              bool from_registration) {
  if (mode == EditMode::kSysop) return AskUserName(board, " User's Name: ");
  if (!from_registration) ClearCallerScreen(board, board.line.sysop_window);
  return FindUserByName(board, name);
}

}  // namespace

void EditUser(Board& board, std::string_view name, EditMode mode, bool from_registration) {
  if (!CallerPresent(board)) return;
  CallerColor(board, 'W');
  const std::int16_t number = FindEditedRecord(board, name, mode, from_registration);
  if (number == 0) {
    SendLine(board, " User Not Found");
    board.machine.Pause(milliseconds(1500));
  }
  if (number <= 0) return;

  int choice = 0;
  do {
    if (!from_registration) ClearCallerScreen(board, false);
    if (from_registration) ShowDisplayFile(board, "INFO", 'G', false);
    CallerColor(board, 'Y');
    ShowFields(board);
    SendBlankLines(board, 1);
    CallerColor(board, 'G');
    choice = ReadNumber(board, kLastField, 0, " Select Option or Press (ENTER) To Exit: ");
    CallerColor(board, 'W');

    // A new name waits in the buffer for the write after the next choice.
    if (choice == kRenameField) {
      if (mode == EditMode::kSysop) RenameUser(board);
      continue;
    }
    if (choice >= 1 && choice < kRenameField) {
      if (mode == EditMode::kOwn) {
        ChangeOwnField(board, choice);
      } else {
        ChangeRecordField(board, choice);
      }
    } else if (choice > kRenameField && SysopOnLine(board)) {
      ChangeSysopField(board, choice);
    }
    const DosFile file = OpenUserFile(board, /*must_exist=*/true);
    WriteUserRecord(file, number, board.users.buffer);
  } while (choice >= 1 && CallerPresent(board));
}

}  // namespace virl
