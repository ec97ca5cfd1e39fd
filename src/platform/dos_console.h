// The DOS character output service with the ANSI console driver loaded: what the board writes
// to the local screen goes through the ANSI interpreter into video memory. Headless, the same
// bytes can also be copied to a transcript (standard output), with CP437 turned into UTF-8.
// The transcript is gathered here and written in blocks, not a stdio call per character.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/ansi_console.h"
#include "platform/waiter.h"

namespace virl {

class DosConsole final : public WaitSource {
 public:
  explicit DosConsole(AnsiConsole& ansi) : ansi_(ansi) {}

  void WriteChar(std::uint8_t ch);
  void Write(std::string_view text);
  // The text, then CR LF: a line of its own on the local screen.
  void WriteLine(std::string_view text);
  // Clears the screen in the current colour and homes the cursor, as the CRT clear does.
  // The transcript only ends its open line.
  void ClearScreen();

  // Where a copy of everything written goes; none by default.
  void set_transcript(std::FILE* transcript) {
    WritePending();
    transcript_ = transcript;
  }
  void FlushTranscript();
  // Ends the transcript's last line if it is open, so that whatever follows starts afresh.
  void EndTranscriptLine();

  // The transcript is flushed whenever the board is about to sleep, not after every byte.
  void CollectPollFds(std::vector<pollfd>& fds) override;
  void Service(std::span<const pollfd>, Instant) override {}

 private:
  AnsiConsole& ansi_;
  void WritePending();

  std::FILE* transcript_ = nullptr;
  std::string pending_;  // transcript text not yet handed to stdio
  bool transcript_line_open_ = false;
};

}  // namespace virl
