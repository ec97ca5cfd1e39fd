#include "terminal/display_file.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "line/serial_port.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_text_file.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/console_keys.h"

namespace virl {
namespace {

constexpr std::size_t kMaxDisplayName = 12;
constexpr std::size_t kMaxDisplayFileName = 14;
constexpr std::size_t kMaxTextPath = 25;
constexpr std::size_t kMaxLine = 80;
constexpr int kLinesPerPage = 16;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCr = 13;
constexpr char kEnter = '\r';
constexpr char kQuit = 'Q';
constexpr std::string_view kContinuePrompt = "Press Enter To Continue ";
constexpr std::string_view kPagePrompt = "Press Enter To Continue OR (Q) = QUIT -> ";

// Reads a file front to back through a small buffer, so a file of any size costs 2 KB. The
// first Ctrl-Z ends the text, as DOS programs read text files. A read error ends the program.
class BufferedReader {
 public:
  explicit BufferedReader(DosFile file) : file_(std::move(file)) {}

  bool AtEnd() {
    if (pos_ == len_ && !ended_) Refill();
    return ended_ && pos_ == len_;
  }

  // The next byte; only after AtEnd() said false.
  std::uint8_t Next() { return buffer_[pos_++]; }

  // The next line without its line end (LF, or CR LF), its first kMaxLine characters only.
  std::string NextLine() {
    std::string line;
    bool cr_kept_last = false;
    while (!AtEnd()) {
      const std::uint8_t ch = Next();
      if (ch == kLf) {
        if (cr_kept_last) line.pop_back();
        break;
      }
      cr_kept_last = false;
      if (line.size() < kMaxLine) {
        line.push_back(static_cast<char>(ch));
        cr_kept_last = ch == kCr;
      }
    }
    return line;
  }

 private:
  void Refill() {
    pos_ = 0;
    len_ = 0;
    const std::size_t read = OrDie(file_.ReadAt(offset_, buffer_));
    offset_ += read;
    for (; len_ < read; ++len_) {
      if (buffer_[len_] == static_cast<std::uint8_t>(kDosEndOfText)) {
        ended_ = true;
        return;
      }
    }
    if (read < buffer_.size()) ended_ = true;
  }

  DosFile file_;
  std::uint64_t offset_ = 0;
  std::array<std::uint8_t, 2048> buffer_{};
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
};

// The sysop's keyboard during a display: a function key is carried out at once, any other
// key is thrown away so that it cannot answer a later prompt.
void ServeLocalKey(Board& board) {
  BiosKeyboard& keyboard = board.machine.keyboard();
  if (!keyboard.KeyWaiting()) return;
  if (keyboard.ReadByte() == 0) ConsoleKeys(board, keyboard.ReadByte());
}

char MarkerOf(char mode) {
  switch (mode) {
    case kCallLines:
      return '*';
    case kCommentLines:
      return '.';
    case kEventLines:
      return '_';
    default:
      return '\0';
  }
}

bool LineShown(std::string_view line, char mode) {
  if (mode == kEveryLine) return true;
  return !line.empty() && line.front() == MarkerOf(mode);
}

bool IsColourLetter(char colour) {
  return std::string_view("YRWCPGB").find(colour) != std::string_view::npos;
}

// Asks at a full page until the caller answers Enter or Q (or is gone); true for Q.
bool PageWantsQuit(Board& board) {
  SendBlankLines(board, 1);
  for (;;) {
    const char answer = AskKey(board, kPagePrompt);
    if (!CallerPresent(board)) return false;
    if (answer == kQuit) return true;
    if (answer == kEnter) {
      ClearCallerScreen(board, board.line.sysop_window);
      return false;
    }
  }
}

}  // namespace

void ShowDisplayFile(Board& board, std::string_view name, char colour, bool pause) {
  // Nobody to show it to: the call unwinds at once instead of sitting out notice pauses.
  if (!CallerPresent(board)) return;
  name = name.substr(0, kMaxDisplayName);
  const std::uint8_t screen_type = board.caller.screen_type;
  // ANSI art carries its own colours; only colour ASCII is coloured from here.
  const std::string_view extension = screen_type == 2 ? ".ANS" : ".ASC";
  if (screen_type == 3 && IsColourLetter(colour)) SetColor(board, colour);

  const std::string file_name =
      (std::string(name) + std::string(extension)).substr(0, kMaxDisplayFileName);
  DosResult<DosFile> opened = board.machine.dos().Open(
      std::string(board.config.menu_path.view()) + file_name, OpenMode::kRead);
  if (!opened.ok()) {
    SendLine(board, file_name + " Non-existent");
    board.machine.Pause(std::chrono::milliseconds(3000));
    return;
  }

  ClearCallerScreen(board, true);
  {
    BufferedReader file(std::move(opened).value());
    // Byte for byte, line ends as they stand, so ANSI art arrives untouched. The caller's
    // keys wait in the receive ring meanwhile; the sysop's are served between bytes.
    while (CallerPresent(board) && !file.AtEnd()) {
      ServeLocalKey(board);
      if (board.machine.keyboard().KeyWaiting()) continue;
      const std::uint8_t ch = file.Next();
      if (!board.line.local_mode) SendRemoteChar(board, ch);
      LocalDisplayChar(board, ch);
    }
  }

  if (!pause || !CallerPresent(board)) return;
  SendBlankLines(board, 1);
  if (screen_type > 1) SetColor(board, 'Y');
  AskKey(board, kContinuePrompt);
}

void TypeTextFile(Board& board, std::string_view file, bool continuous, char mode) {
  file = file.substr(0, kMaxTextPath);
  DosResult<DosFile> opened = board.machine.dos().Open(file, OpenMode::kRead);
  if (!opened.ok()) {
    ClearCallerScreen(board, board.line.sysop_window);
    SendBlankLines(board, 1);
    SendLine(board, "File Non-existent");
    board.machine.Pause(std::chrono::milliseconds(1000));
    SendBlankLines(board, 1);
    return;
  }

  bool quit = false;
  {
    BufferedReader text(std::move(opened).value());
    int shown = 0;
    while (CallerPresent(board) && !text.AtEnd()) {
      ServeLocalKey(board);
      const std::string line = text.NextLine();
      if (!LineShown(line, mode)) continue;
      SendLine(board, line);
      // Only shown lines fill a page, so a filtered log pages by the lines it shows.
      if (continuous || ++shown < kLinesPerPage) continue;
      shown = 0;
      if (PageWantsQuit(board)) {
        quit = true;
        break;
      }
    }
  }

  if (!CallerPresent(board)) return;
  FlushKeyboard(board);
  SendBlankLines(board, 1);
  if (!quit && !board.text_display.no_closing_prompt) AskKey(board, kContinuePrompt);
}

}  // namespace virl
