#include "messages/enter_message.h"
#include "messages/message_names.h"
#include "messages/read_prompt_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

bool ReadReply(Board& board, int position) {
  MessageHeader& h = board.messages.index.at(position);
  EntryPresets& presets = board.messages.presets;
  MessageIndex& index = board.messages.index;
  // A reply to a reply keeps the thread's key: the key of the thread's first message.
  presets.subject_preset = true;
  presets.preset_subject = IsThreadKey(h.subject) ? h.subject.view() : ThreadKey(h.number).view();
  presets.reply_mode = true;
  index.last_stored_position = 0;
  presets.section_preset = true;
  presets.preset_section = h.section;
  presets.preset_addressee = h.from_user;

  CallerColor(board, 'C');
  const bool upload = AskKey(board, "(A)SCII Upload or (T)ype The Message? ") == 'A';
  EnterMessage(board, upload);

  presets.reply_mode = false;
  presets.section_preset = false;
  // The reply's position, or 0 when none was stored, which also clears an earlier mark.
  h.reply = static_cast<std::int16_t>(index.last_stored_position);
  index.unsaved = true;
  index.last_stored_position = 0;
  presets.subject_preset = false;
  return true;
}

}  // namespace virl
