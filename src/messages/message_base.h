// The message base as the board holds it for the whole run: the index of up to 1000
// headers, and the small records that the reader, the scans and the editor share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/counted_string.h"
#include "messages/message_header.h"

namespace virl {

inline constexpr int kMaxMessages = 1000;
// Message numbers are 16-bit signed.
inline constexpr std::int32_t kMaxMessageNumber = 32767;

struct MessageIndex {
  // Positions 1 .. count are in use, in file order; count + 1 is the entry the editor is
  // preparing. Slot 0 is never used.
  std::vector<MessageHeader> entries = std::vector<MessageHeader>(kMaxMessages + 1);
  int count = 0;
  // Wider than the file's numbers so that running past 32767 is seen, not wrapped.
  std::int32_t next_number = 1;
  bool changed = false;
  // Changes that leave `changed` alone (the private toggle, the reply mark, received) but are
  // not on disk yet; the mail check saves only when there is something to save.
  bool unsaved = false;
  int last_stored_position = 0;  // 0 = none
  // Whole records of MESSAGES.BBS past the first 1000: not loaded, but written back behind
  // the loaded ones so that a save never drops them.
  std::string unloaded_records;

  MessageHeader& at(int position) { return entries[static_cast<std::size_t>(position)]; }
  const MessageHeader& at(int position) const {
    return entries[static_cast<std::size_t>(position)];
  }
};

struct ReadState {
  char last_answer = ' ';           // "Q" stops the scan that called the reader
  bool clear_before_header = true;  // Review turns it off around each header
  bool sysop_has_read = false;      // the sysop reached a read prompt this call
};

// What a reply hands to the message entry.
struct EntryPresets {
  bool reply_mode = false;
  std::int16_t preset_addressee = 0;
  bool section_preset = false;
  std::uint8_t preset_section = 0;
  bool subject_preset = false;
  CountedString<14> preset_subject;
};

struct ScanState {
  bool mailbox_mode = false;  // the logon's mail check: skip deleted and received mail
};

struct EditorState {
  bool too_long = false;   // the text ran past 40 lines
  bool abandoned = false;  // the addressing was given up
};

struct MessageBase {
  MessageIndex index;
  ReadState read;
  EntryPresets presets;
  ScanState scan;
  EditorState entry;
  // Told after each step of packing that reached the disk; tests stop the board there.
  std::function<void()> after_pack_step;
};

}  // namespace virl
