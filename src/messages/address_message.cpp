/*
 * Fills in the header of a new message from the caller's answers. AddressMessage sets the sender,
 * then takes the addressee from a reply's presets or asks for one with AskAddressee. It then reads
 * or presets the subject, asks for the section through AskSection and, for a single addressee,
 * asks about privacy. The presets in board.messages decide which questions are skipped, and
 * entry.abandoned tells whoever called AddressMessage that the addressing was given up.
 */
#include <chrono>

#include "call/restricted_notice.h"
#include "messages/message_editor.h"
#include "messages/message_rights.h"
#include "messages/section_list.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "users/ask_user_name.h"
#include "users/list_users.h"
#include "users/user_lookup.h"

namespace virl {
namespace {

// Matches the 14 characters that a header's subject holds.
constexpr int kSubjectLength = 14;

// The addressee's record number, 0 for ALL; nullopt when the caller gives up.
std::optional<std::int16_t> AskAddressee(Board& board) {
  for (;;) {
    CallerColor(board, 'W');
    SendLine(board, "ENTER A NAME, A < ? > FOR THE USER LISTING, OR PRESS < ENTER > FOR 'ALL'");
    CallerColor(board, 'Y');
    SendBlankLines(board, 1);
    const std::int16_t user = AskUserName(board, "A Message To: ");
    // A registered user, or an empty answer, ends the loop with AskUserName's value. A '?' answer
    // skips the complaint and goes straight to the listing.
    if (user > 0 || board.users.name_answer_empty) return user;
    if (!board.users.name_answer_query) {
      CallerColor(board, 'R');
      SendLine(board, "That Person Is Not Registered.");
      CallerColor(board, 'W');
      // Any key but 'N' shows the listing and asks again.
      if (AskKey(board, "Check user listing (Y/N)? ") == 'N') return std::nullopt;
    }
    ListUsers(board);
    ClearCallerScreen(board, board.line.sysop_window);
  }
}

// The section, asked until one the caller may use is chosen; 0 when the caller is gone.
std::uint8_t AskSection(Board& board, std::int16_t addressee) {
  EntryPresets& presets = board.messages.presets;
  const BoardConfig& config = board.config;
  while (CallerPresent(board)) {
    const int highest = HighestSection(board);
    std::int16_t s = 0;
    // A reply's preset section is tried once only. The flag is cleared next, so if that section is
    // refused the caller is asked on the next turn.
    if (presets.reply_mode && presets.section_preset) {
      s = presets.preset_section;
    } else {
      s = ReadNumber(board, static_cast<std::int16_t>(highest), 0, "Which Section (List = ?): ");
    }
    presets.section_preset = false;
    if (s == -1) {
      ShowSectionList(board);
      SendBlankLines(board, 1);
      CallerColor(board, 'W');
      s = ReadNumber(board, static_cast<std::int16_t>(highest), 0,
                     " Select Option or Press (ENTER) To Exit: ");
    }
    // An out-of-range answer, including 0, asks again.
    if (s < 1 || s > config.message_sections) continue;
    // Sections numbered below private_message_area are open to all. For example, with that area at
    // 5, sections 1 to 4 return at once, and 5 and up go through the level checks.
    if (s < config.private_message_area) return static_cast<std::uint8_t>(s);
    // A private section needs a named addressee at private_message_level or above (ALL passes this
    // test) and a caller at that level or above.
    if (addressee > 0 && GetUserLevel(board, addressee) < config.private_message_level) {
      CallerColor(board, 'Y');
      SendLine(board, "User does not have access to this section!");
    } else if (board.caller.access_level >= config.private_message_level) {
      return static_cast<std::uint8_t>(s);
    } else {
      RestrictedNotice(board);
      SendLine(board, "Message Section Is Private");
      board.machine.Pause(std::chrono::milliseconds(2000));
    }
  }
  return 0;
}

}  // namespace

void AddressMessage(Board& board, MessageHeader& entry) {
  if (!CallerPresent(board)) return;
  const EntryPresets& presets = board.messages.presets;
  entry.from_user = board.caller.record_number;
  std::int16_t addressee = presets.preset_addressee;
  if (!presets.reply_mode) {
    const std::optional<std::int16_t> chosen = AskAddressee(board);
    if (!chosen) {
      board.messages.entry.abandoned = true;
      return;
    }
    addressee = *chosen;
  }
  entry.to_user = addressee;
  entry.subject = presets.subject_preset
                      ? presets.preset_subject.view()
                      : ReadLine(board, "Subject (14 Character Maximum): ", kSubjectLength, true)
                            .view();
  entry.section = AskSection(board, addressee);
  // Messages to ALL are never private; only a named addressee brings the question.
  entry.is_private = 0;
  if (addressee > 0) entry.is_private = AskKey(board, "Private (Y/N): ") == 'Y' ? 1 : 0;
  // Flags that are not asked about are set explicitly rather than left as the entry held them.
  entry.reply = 0;
  entry.deleted = 0;
  entry.received = 0;
  // The number fits in 16 bits because EnterMessage refuses entry once next_number passes 32767.
  entry.number = static_cast<std::int16_t>(board.messages.index.next_number);
}

}  // namespace virl
