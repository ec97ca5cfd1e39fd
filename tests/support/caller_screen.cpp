/*
 * Renders what the board sent through a libvterm terminal. Feed keeps every byte in raw_, converts
 * CP437 input to UTF-8 when that is the encoding, and writes the result into vterm. Row, Text and
 * Shows read the rendered cells back as UTF-8 text, while the colour and bold queries look at one
 * cell each. Whatever the terminal writes back, such as a cursor report, reaches answers_ through
 * the output callback and waits there for TakeAnswers.
 */
#include "support/caller_screen.h"

#include <vterm.h>

#include "platform/cp437.h"

namespace virl::testing {
namespace {

// Returns -1 for the plane's default colour and for any colour that is not a palette entry;
// otherwise the palette index, so ESC[31m gives 1.
int ColorIndex(const VTermColor& color, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) {
    return -1;
  }
  if (!VTERM_COLOR_IS_INDEXED(&color)) return -1;  // a direct RGB colour, which no board sends
  return color.indexed.idx;
}

}  // namespace

void CallerScreen::VTermFree::operator()(VTerm* vt) const {
  vterm_free(vt);
}

CallerScreen::CallerScreen(int rows, int cols, Encoding encoding)
    : rows_(rows), cols_(cols), encoding_(encoding), vt_(vterm_new(rows, cols)) {
  // A CP437 terminal's bytes are turned into UTF-8 on the way in: libvterm knows no code
  // page 437.
  vterm_set_utf8(vt_.get(), 1);
  // The callback gets `this` as its user data, which is one reason the object cannot be copied.
  vterm_output_set_callback(vt_.get(), &CallerScreen::CollectAnswer, this);
  screen_ = vterm_obtain_screen(vt_.get());
  state_ = vterm_obtain_state(vt_.get());
  // A hard reset puts cells, colours and cursor in their initial state before the first Feed.
  vterm_screen_reset(screen_, 1);
}

CallerScreen::~CallerScreen() = default;

// `self` is the pointer registered in the constructor.
void CallerScreen::CollectAnswer(const char* bytes, std::size_t length, void* self) {
  static_cast<CallerScreen*>(self)->answers_.append(bytes, length);
}

void CallerScreen::Feed(std::string_view bytes) {
  raw_.append(bytes);
  if (encoding_ == Encoding::kUtf8) {
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    return;
  }
  // CP437 has one byte per character, so each chunk converts correctly on its own.
  const std::string utf8 = Cp437ToUtf8(bytes);
  vterm_input_write(vt_.get(), utf8.data(), utf8.size());
}

std::string CallerScreen::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  std::string text;
  // Trailing blanks are cut: for "AB  " kept ends at 2 and the row reads "AB".
  std::size_t kept = 0;  // length up to the last character that is not a blank
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{.row = row, .col = col}, &cell);
    // A cell that was never written holds no character and counts as a blank.
    if (cell.chars[0] == 0) {
      text.push_back(' ');
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        AppendUtf8(text, cell.chars[i]);
      if (cell.chars[0] != ' ') kept = text.size();
    }
    // A wide character fills more than one column; its extra columns are skipped.
    if (cell.width > 1) col += cell.width - 1;
  }
  text.resize(kept);
  return text;
}

std::string CallerScreen::Text() const {
  std::string text;
  // For rows "A", "", "B", "" the result is "A\n\nB": newlines wait in pending until a row with
  // text follows.
  std::string pending;  // blank rows, written only when text follows them
  for (int row = 0; row < rows_; ++row) {
    const std::string line = Row(row);
    if (row > 0) pending.push_back('\n');
    if (line.empty()) continue;
    text += pending;
    text += line;
    pending.clear();
  }
  return text;
}

// Each row is searched alone, so text wrapped across two rows is not found.
bool CallerScreen::Shows(std::string_view text) const {
  for (int row = 0; row < rows_; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::pair<int, int> CallerScreen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return {pos.row, pos.col};
}

int CallerScreen::ForegroundColorIndex(int row, int col) const {
  VTermScreenCell cell{};
  // Outside the screen the cell cannot be read, so the answer is -1.
  if (!vterm_screen_get_cell(screen_, VTermPos{.row = row, .col = col}, &cell)) return -1;
  return ColorIndex(cell.fg, false);
}

int CallerScreen::BackgroundColorIndex(int row, int col) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{.row = row, .col = col}, &cell)) return -1;
  return ColorIndex(cell.bg, true);
}

bool CallerScreen::Bold(int row, int col) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{.row = row, .col = col}, &cell)) return false;
  return cell.attrs.bold != 0;
}

}  // namespace virl::testing
