#include "platform/dos_console.h"

#include <string>

#include "platform/cp437.h"

namespace virl {

void DosConsole::WriteChar(std::uint8_t ch) {
  ansi_.Write(ch);
  if (transcript_ == nullptr) return;
  transcript_line_open_ = ch != '\n';
  if (ch < 32 || ch == 127) {
    std::fputc(ch, transcript_);
  } else {
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(ch));
    std::fwrite(utf8.data(), 1, utf8.size(), transcript_);
  }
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
  if (transcript_ != nullptr) std::fflush(transcript_);
}

void DosConsole::EndTranscriptLine() {
  if (transcript_ != nullptr && transcript_line_open_) std::fputc('\n', transcript_);
  transcript_line_open_ = false;
}

void DosConsole::CollectPollFds(std::vector<pollfd>&) {
  FlushTranscript();
}

}  // namespace virl
