// What a caller's terminal shows: an ANSI terminal (80x25 unless told otherwise) fed with
// everything the board sent down the line, in code page 437. Tests of whole calls assert on
// the screen a person would see, not on the byte stream.
//
// A CP437 terminal (a classic BBS terminal program) draws bytes 128..255 as their CP437
// glyphs; a UTF-8 terminal (today's default) decodes UTF-8 and draws a byte that is not
// UTF-8 as the replacement character. Control bytes reach the terminal as they are. Like a VT100 it takes form feed (12) and
// vertical tab (11) as line feeds, not as "clear screen", and ignores BEL; Raw() keeps the
// bytes for tests that care which code was sent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace virl::testing {

class CallerScreen {
 public:
  enum class Encoding { kCp437, kUtf8 };

  explicit CallerScreen(int rows = 25, int cols = 80, Encoding encoding = Encoding::kCp437);
  explicit CallerScreen(Encoding encoding) : CallerScreen(25, 80, encoding) {}
  ~CallerScreen();
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // Shows bytes as the board sent them, in the terminal's encoding.
  void Feed(std::string_view bytes);
  Encoding encoding() const { return encoding_; }

  // The UTF-8 text of row `row` (0-based), trailing blanks dropped; empty outside the screen.
  std::string Row(int row) const;
  // Every row down to the last one with text on it, joined with '\n'.
  std::string Text() const;
  // True when `text` appears within one row.
  bool Shows(std::string_view text) const;
  // Row and column of the cursor, 0-based.
  std::pair<int, int> Cursor() const;

  // The ANSI colour index (0..15) of a cell's foreground; -1 for the terminal's default.
  // Bold does not brighten the index: after ESC[1;31m a cell reports 1 and Bold() true;
  // only ESC[91m gives 9.
  int ForegroundColorIndex(int row, int col) const;
  int BackgroundColorIndex(int row, int col) const;
  bool Bold(int row, int col) const;

  // Everything fed so far, byte for byte.
  const std::string& Raw() const { return raw_; }
  // What the terminal answered since the last call (a cursor position report for ESC[6n...),
  // to be fed back to the board as the caller's input.
  std::string TakeAnswers() { return std::exchange(answers_, {}); }

  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  struct VTermFree {
    void operator()(VTerm* vt) const;
  };
  static void CollectAnswer(const char* bytes, std::size_t length, void* self);

  int rows_;
  int cols_;
  Encoding encoding_;
  std::unique_ptr<VTerm, VTermFree> vt_;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  std::string raw_;
  std::string answers_;
};

}  // namespace virl::testing
