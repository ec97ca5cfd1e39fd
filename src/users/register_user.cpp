#include "users/register_user.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "users/choose_password.h"
#include "users/choose_screen_type.h"
#include "users/edit_user.h"
#include "users/read_phone_number.h"
#include "users/save_caller.h"

namespace virl {
namespace {

constexpr int kMaxAddressLength = 25;
// Shorter answers cannot be a whole address and are asked for again.
constexpr std::size_t kMinStreetLength = 8;
constexpr std::size_t kMinCityLength = 11;
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kAnsiClear = "\x1b[2J";
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBackspace = 8;

bool IsYesOrNo(char answer) {
  return answer == 'Y' || answer == 'N';
}

// Asks `prompt` until Y or N comes or the caller is gone.
char AskYesNo(Board& board, std::string_view prompt) {
  char answer = 0;
  do {
    SendBlankLines(board, 1);
    answer = AskKey(board, prompt);
  } while (!IsYesOrNo(answer) && CallerPresent(board));
  return answer;
}

bool AskHotkeys(Board& board) {
  char answer = 0;
  do {
    SendBlankLines(board, 1);
    SendLine(board, "Hotkeys give you instant response to character prompts");
    const CountedString<26> typed =
        UpperCase(ReadLine(board, "Do you want hotkeys (Y/N)? ", 1, true));
    answer = typed.empty() ? '\r' : typed.view().front();
  } while (!IsYesOrNo(answer) && CallerPresent(board));
  return answer == 'Y';
}

// Asks for an address line until one of at least `min_length` characters is confirmed with Y.
// A short answer is asked for again whatever the confirmation said. False when the caller is
// gone.
template <std::size_t Capacity>
bool AskAddressLine(Board& board, std::string_view prompt, std::size_t min_length,
                    CountedString<Capacity>& line) {
  for (;;) {
    SendBlankLines(board, 1);
    line = UpperCase(ReadLine(board, prompt, kMaxAddressLength, true));
    const char answer = AskKey(board, " Correct (Y/N)? ");
    if (line.size() < min_length && CallerPresent(board)) continue;
    if (!CallerPresent(board)) return false;
    if (answer == 'Y') return true;
  }
}

}  // namespace

void Register(Board& board) {
  if (!CallerPresent(board)) return;
  CallerState& caller = board.caller;

  ChoosePassword(board);
  caller.hotkeys = AskHotkeys(board);
  if (!CallerPresent(board)) return;

  const bool ibm_compatible = AskYesNo(board, "IBM Compatible Computer (Y/N)? ") != 'N';
  if (!CallerPresent(board)) return;
  if (ibm_compatible) {
    // Creates the record: from here on a caller who leaves still has one.
    ChooseScreenType(board, false);
    caller.clear_screen_code = caller.screen_type == 1 ? kFormFeed : kAnsiClear;
  } else {
    caller.screen_type = 1;
    caller.clear_screen_code = kFormFeed;
  }
  caller.linefeed_char = kLineFeed;
  caller.backspace_char = kBackspace;

  caller.prompt_bell = AskYesNo(board, "Do you want a prompt bell (Y/N)? ") == 'Y';
  if (!CallerPresent(board)) return;

  ClearCallerScreen(board, board.line.sysop_window);
  SendBlankLines(board, 1);
  CountedString<14> phone = caller.phone;
  ReadPhoneNumber(board, phone);
  caller.phone = UpperCase(phone);
  if (!CallerPresent(board)) return;

  if (!AskAddressLine(board, "Street Address? ", kMinStreetLength, caller.street)) return;
  if (!AskAddressLine(board, "City, State (XX), Zip? ", kMinCityLength, caller.city_state_zip))
    return;
  board.machine.Pause(std::chrono::milliseconds(10));
  if (CallerPresent(board)) ClearCallerScreen(board, board.line.sysop_window);

  caller.logged_on = true;
  SaveCaller(board);
  // The record gets the raised level at the next save.
  if (board.config.auto_validate && caller.access_level == 1)
    caller.access_level = board.config.auto_validate_level;

  EditUser(board, caller.name, EditMode::kOwn, true);
}

}  // namespace virl
