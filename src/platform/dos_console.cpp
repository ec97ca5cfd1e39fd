/*
 * Sends every byte to the ANSI interpreter and, while a transcript is set, also gathers it in a
 * buffer, with CP437 bytes above 127 turned into UTF-8. The buffer reaches stdio once it holds
 * 8192 bytes, when the transcript changes, on an explicit flush, or when the board is about to
 * sleep.
 */
#include "platform/dos_console.h"

#include <string>

#include "platform/cp437.h"

namespace virl {

namespace {
constexpr std::size_t kTranscriptBlock = 8192;
}

void DosConsole::WriteChar(std::uint8_t ch) {
  ansi_.Write(ch);
  if (transcript_ == nullptr) return;
  // Any byte but LF leaves the line open, so a line ending in CR alone is still open and
  // EndTranscriptLine adds an LF after it.
  transcript_line_open_ = ch != '\n';
  if (ch < 128) {
    pending_.push_back(static_cast<char>(ch));
  } else {
    AppendUtf8(pending_, Cp437ToUnicode(ch));
  }
  if (pending_.size() >= kTranscriptBlock) WritePending();
}

void DosConsole::WritePending() {
  if (transcript_ != nullptr && !pending_.empty()) {
    std::fwrite(pending_.data(), 1, pending_.size(), transcript_);
  }
  pending_.clear();
}

void DosConsole::Write(std::string_view text) {
  for (const char c : text)
    WriteChar(static_cast<std::uint8_t>(c));
}

void DosConsole::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void DosConsole::ClearScreen() {
  ansi_.Write("\x1b[2J");
  EndTranscriptLine();
}

void DosConsole::FlushTranscript() {
  WritePending();
  if (transcript_ != nullptr) std::fflush(transcript_);
}

void DosConsole::EndTranscriptLine() {
  if (transcript_ != nullptr && transcript_line_open_) pending_.push_back('\n');
  transcript_line_open_ = false;
}

void DosConsole::CollectPollFds(std::vector<pollfd>&) {
  FlushTranscript();
}

}  // namespace virl
