/*
 * Reads exactly ten digits key by key, with no Enter needed. A dash is echoed after the third and
 * sixth digits, and the whole entry repeats until the caller confirms with Y. `out` is formatted
 * only after that confirmation.
 */
#include "users/read_phone_number.h"

#include <cstdint>
#include <string>

#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr std::size_t kDigits = 10;
// A dash follows the area code and the exchange, on the screen and in the number.
constexpr std::size_t kAreaCodeEnd = 3;
constexpr std::size_t kExchangeEnd = 6;

bool DashFollows(std::size_t digits) {
  return digits == kAreaCodeEnd || digits == kExchangeEnd;
}

// Backspace, blank, backspace: wipes one position on the caller's screen.
void EraseOne(Board& board) {
  const char backspace = static_cast<char>(board.caller.backspace_char);
  SendText(board, std::string{backspace, ' ', backspace});
}

}  // namespace

void ReadPhoneNumber(Board& board, CountedString<14>& out) {
  std::string digits;
  bool confirmed = false;
  while (!confirmed) {
    SendText(board, "Phone Number (XXX-XXX-XXXX): ");
    digits.clear();
    // Keys that are neither digits nor backspace are ignored, and entry ends by itself on the
    // tenth digit.
    while (digits.size() < kDigits) {
      if (!CallerPresent(board)) return;
      const std::uint8_t key = GetKey(board, false);
      if (!CallerPresent(board)) return;
      // After "123" the screen shows "123-", so `before` is 3 and two positions are erased: the
      // dash first, then the 3.
      if (key == board.caller.backspace_char) {
        const std::size_t before = digits.size();
        if (!digits.empty()) digits.pop_back();
        EraseOne(board);
        if (DashFollows(before)) EraseOne(board);
      } else if (key >= '0' && key <= '9') {
        digits.push_back(static_cast<char>(key));
        SendText(board, std::string(1, static_cast<char>(key)));
        if (DashFollows(digits.size())) SendText(board, "-");
      }
    }
    SendBlankLines(board, 1);
    confirmed = AskKey(board, " Correct (Y/N)? ") == 'Y';
    if (!confirmed) SendBlankLines(board, 1);
  }
  // "1234567890" becomes "123-456-7890".
  out = digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6, 4);
}

}  // namespace virl
