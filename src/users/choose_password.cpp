/*
 * Asks for a new password twice, both upper-cased, until the entries match and are at least two
 * characters or the caller is gone, then stamps the logon time, also when the caller has left.
 */
#include "users/choose_password.h"

#include "line/modem.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"

namespace virl {
namespace {

constexpr int kMaxPasswordLength = 14;
constexpr std::size_t kMinPasswordLength = 2;
// The sixth attempt ends the call.
constexpr int kMaxAttempts = 5;

}  // namespace

void ChoosePassword(Board& board) {
  CallerState& caller = board.caller;
  int attempt = 0;
  CountedString<kMaxPasswordLength> confirmation;
  bool refused = false;
  do {
    // Attempt six sends "Access Denied!" and hangs up; the loop ends at its CallerPresent test.
    if (++attempt > kMaxAttempts) {
      SendLine(board, "Access Denied!");
      HangUp(board);
    }
    caller.password = UpperCase(ReadLine(board, "Select Password : ", kMaxPasswordLength, false));
    confirmation = UpperCase(ReadLine(board, "Once more please: ", kMaxPasswordLength, false));
    const bool differ = caller.password.view() != confirmation.view();
    // Judged on the confirmation, which equals the password whenever the two match.
    const bool too_short = confirmation.size() < kMinPasswordLength;
    if (differ) SendLine(board, "They did'nt match!");
    if (too_short) SendLine(board, "Password must be longer than 1 character!");
    refused = differ || too_short;
  } while (refused && CallerPresent(board));
  caller.logon_stamp = TimeStamp(board);
}

}  // namespace virl
