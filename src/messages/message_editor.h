// The pieces of message entry: the addressing, the text input with its word wrap and the
// raw echo that keeps uploaded characters in the input, and the line editor's helpers.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"
#include "messages/message_header.h"
#include "messages/message_text.h"

namespace virl {

// Sender, addressee (asked, unless a reply), subject, section and privacy of `entry`. Sets
// board.messages.entry.abandoned when the caller gives the addressing up.
void AddressMessage(Board& board, MessageHeader& entry);
// Lines from line_count + 1 on, until an empty line, line 200 or the caller is gone; lines
// wrap at the last blank before the 73rd character. Sets entry.too_long past 40 lines.
void EnterText(Board& board, MessageText& text, bool warn);
// One character from the line or the local keyboard, outside the usual key input: codes 1
// to 127 but Ctrl-C, line feed and { | } ~; DEL is the caller's backspace. CR once the caller
// is gone; about six quiet minutes hang up.
std::uint8_t GetUploadChar(Board& board, bool echo);
// `text` to both screens without the checks SendText makes, so that characters sent ahead
// stay in the input.
void EchoRaw(Board& board, std::string_view text);
// EchoRaw, then the caller's line feed and a carriage return.
void EchoRawLine(Board& board, std::string_view text);

// Lines `first` .. `last`, numbered; nothing when either is 0 or less.
void ListLines(Board& board, const MessageText& text, int first, int last);
// A line number from 1 to line_count, or 0 for none: one line (`single`) or a start line.
int AskLineNumber(Board& board, int line_count, bool single);
void DeleteLine(Board& board, MessageText& text, int n);
// The first occurrence of a string in line `n` replaced.
void ReplaceInLine(Board& board, MessageText& text, int n);
// Line `n` typed anew.
void ReplaceLine(Board& board, MessageText& text, int n);

}  // namespace virl
