/*
 * Shows a byte stream on the local screen the way a small ANSI terminal would. Write runs a
 * three-state machine (text, after ESC, inside ESC [). Plain bytes go through WriteText and Put
 * into VideoMemory cells, while a sequence's digits are gathered into parameters_ until a final
 * byte hands them to Dispatch. Colour state lives in rendition_, and attribute_ is recomputed from
 * it after every change, so each written cell and erased blank uses the current colours. Cursor
 * moves are clamped to the screen, and the number and size of parameters are capped.
 */
#include "platform/ansi_console.h"

#include <algorithm>

namespace virl {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr int kTabWidth = 8;

// ANSI numbers colours black, red, green, yellow, blue, magenta, cyan, white; the PC's
// attribute bits run blue, green, red.
constexpr std::array<std::uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

AnsiConsole::AnsiConsole(VideoMemory& screen) : screen_(screen) {}

void AnsiConsole::Write(std::string_view bytes) {
  for (const char byte : bytes)
    Write(static_cast<std::uint8_t>(byte));
}

void AnsiConsole::Write(std::uint8_t byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEscape) {
        state_ = State::kEscape;
      } else {
        WriteText(byte);
      }
      return;
    case State::kEscape:
      if (byte == '[') {
        BeginSequence();
      } else if (byte != kEscape) {
        // Not a sequence after all: the ESC is lost, the byte is shown as usual.
        state_ = State::kText;
        WriteText(byte);
      }
      return;
    case State::kSequence:
      CollectSequence(byte);
      return;
  }
}

std::uint8_t AnsiConsole::ComputeAttribute() const {
  const Rendition& r = rendition_;
  // Reverse swaps the colours before intensity is added. Red (4) on blue (1), reversed and bright,
  // gives 0x49: light blue on red.
  const std::uint8_t background = r.reverse ? r.foreground : r.background;
  std::uint8_t foreground = r.reverse ? r.background : r.foreground;
  if (r.bright) foreground |= 0x08;
  // Concealed text takes the whole foreground nibble from the background, intensity included,
  // so nothing of it shows.
  if (r.concealed) foreground = background;
  return static_cast<std::uint8_t>((r.blink ? 0x80 : 0) | (background << 4) | foreground);
}

void AnsiConsole::set_attribute(std::uint8_t attribute) {
  // Reverse and concealed start cleared, and later SGR codes modify this rendition. For example,
  // 0x1E splits into foreground 6, bright, background 1, and recomputes to 0x1E.
  rendition_ = Rendition{
      .foreground = static_cast<std::uint8_t>(attribute & 0x07),
      .background = static_cast<std::uint8_t>((attribute >> 4) & 0x07),
      .bright = (attribute & 0x08) != 0,
      .blink = (attribute & 0x80) != 0,
  };
  attribute_ = ComputeAttribute();
}

void AnsiConsole::Reset() {
  rendition_ = Rendition{};
  attribute_ = ComputeAttribute();
  state_ = State::kText;
  saved_row_ = 0;
  saved_column_ = 0;
}

void AnsiConsole::WriteText(std::uint8_t byte) {
  // NUL shows as a blank. BS moves back without erasing and stops at column 0 through MoveCursor's
  // clamp. CR goes to column 0 of the same row.
  switch (byte) {
    case 0:
      Put(' ');
      break;
    case 7:
      if (bell_) bell_();
      break;
    case 8:
      MoveCursor(screen_.cursor_row(), screen_.cursor_column() - 1);
      break;
    case 9:
      Tab();
      break;
    case 10:
      LineFeed();
      break;
    case 13:
      MoveCursor(screen_.cursor_row(), 0);
      break;
    default:
      Put(byte);
      break;
  }
}

// The cursor never rests past the last column: writing there wraps to the next line at once.
void AnsiConsole::Put(std::uint8_t ch) {
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  screen_.SetCell(row, column, ch, attribute());
  if (column + 1 < VideoMemory::kColumns) {
    screen_.SetCursor(row, column + 1);
  } else {
    screen_.SetCursor(row, 0);
    LineFeed();
  }
}

void AnsiConsole::LineFeed() {
  const int row = screen_.cursor_row();
  // On the last row the screen scrolls by way of ScrollUp with the current attribute, and the
  // cursor keeps its place.
  if (row + 1 < VideoMemory::kRows) {
    screen_.SetCursor(row + 1, screen_.cursor_column());
  } else {
    screen_.ScrollUp(attribute());
  }
}

// Blanks up to the next stop, at least one, wrapping like any other character.
void AnsiConsole::Tab() {
  // From column 5 this puts three blanks and stops at column 8; from column 8 it puts eight.
  do {
    Put(' ');
  } while (screen_.cursor_column() % kTabWidth != 0);
}

void AnsiConsole::BeginSequence() {
  state_ = State::kSequence;
  // Each slot starts as kMissing, so an omitted parameter, as in ESC [ ; 5 H, takes its default.
  parameters_.fill(kMissing);
  parameter_index_ = 0;
  unsupported_sequence_ = false;
}

void AnsiConsole::CollectSequence(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    // Digits past the sixteenth parameter are ignored. A value stops at 9999, so ESC [ 123456 C
    // moves 9999 columns, clamped at the edge.
    if (parameter_index_ < kMaxParameters) {
      int& value = parameters_[static_cast<std::size_t>(parameter_index_)];
      value = std::min((value == kMissing ? 0 : value) * 10 + (byte - '0'), kMaxValue);
    }
  } else if (byte == ';') {
    // The index stops at kMaxParameters, which marks any further parameters as dropped.
    parameter_index_ = std::min(parameter_index_ + 1, kMaxParameters);
  } else if ((byte >= 0x20 && byte <= 0x2F) || (byte >= 0x3A && byte <= 0x3F)) {
    // Private modes (ESC [ ? 7 h, ESC [ = 3 h) and other forms this screen has no use for:
    // read to the end, then dropped.
    unsupported_sequence_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kText;
    if (!unsupported_sequence_) Dispatch(byte);
  } else if (byte == kEscape) {
    // An ESC inside a sequence drops it and may begin a new one.
    state_ = State::kEscape;
  } else {
    // A control or CP437 byte cannot be part of a sequence: abandon it and show the byte.
    state_ = State::kText;
    WriteText(byte);
  }
}

void AnsiConsole::Dispatch(std::uint8_t final_byte) {
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  switch (final_byte) {
    case 'H':
    case 'f':
      // Positions are 1-based: ESC [ 5 ; 10 H puts the cursor at row 4, column 9 counted from 0. A
      // missing position means 1, so ESC [ H goes home.
      MoveCursor(Count(0) - 1, Count(1) - 1);
      break;
    case 'A':
      MoveCursor(row - Count(0), column);
      break;
    case 'B':
      MoveCursor(row + Count(0), column);
      break;
    case 'C':
      MoveCursor(row, column + Count(0));
      break;
    case 'D':
      MoveCursor(row, column - Count(0));
      break;
    case 's':
      // Only one position is saved, so a second 's' overwrites the first.
      saved_row_ = row;
      saved_column_ = column;
      break;
    case 'u':
      MoveCursor(saved_row_, saved_column_);
      break;
    case 'J':
      // A missing mode means 0, the same as for 'K'.
      EraseInDisplay(Parameter(0, 0));
      break;
    case 'K':
      EraseInLine(Parameter(0, 0));
      break;
    case 'm':
      SelectGraphicRendition();
      break;
    default:
      // Status reports ('n') have nobody to answer; key redefinition ('p') and modes are not
      // for a screen fed from the line.
      break;
  }
}

void AnsiConsole::SelectGraphicRendition() {
  Rendition& r = rendition_;
  // parameter_index_ is the slot of the last parameter, so ESC [ 1 ; 31 m gives a count of 2. ESC
  // [ m has one missing parameter, read as 0, which resets the rendition.
  const int count = std::min(parameter_index_ + 1, kMaxParameters);
  for (int i = 0; i < count; ++i) {
    const int p = Parameter(i, 0);
    if (p >= 30 && p <= 37) {
      // ANSI 31 (red, 1) becomes PC colour 4.
      r.foreground = kPcColour[static_cast<std::size_t>(p - 30)];
    } else if (p >= 40 && p <= 47) {
      r.background = kPcColour[static_cast<std::size_t>(p - 40)];
    } else {
      switch (p) {
        case 0:
          r = Rendition{};
          break;
        case 1:
          r.bright = true;
          break;
        case 2:
        case 22:
          r.bright = false;
          break;
        case 5:
          r.blink = true;
          break;
        case 25:
          r.blink = false;
          break;
        case 7:
          r.reverse = true;
          break;
        case 27:
          r.reverse = false;
          break;
        case 8:
          r.concealed = true;
          break;
        case 28:
          r.concealed = false;
          break;
        case 39:
          // 39 and 49 bring back foreground 7 and background 0, and leave intensity, blink,
          // reverse and concealment as they are.
          r.foreground = 7;
          break;
        case 49:
          r.background = 0;
          break;
        default:
          break;
      }
    }
  }
  attribute_ = ComputeAttribute();
}

void AnsiConsole::EraseInDisplay(int mode) {
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  switch (mode) {
    case 0:
      // Mode 0 erases from the cursor to the end of the screen, and mode 1 erases from the top
      // through the cursor. Neither moves the cursor.
      EraseCells(row, column, VideoMemory::kColumns - 1);
      for (int r = row + 1; r < VideoMemory::kRows; ++r) {
        EraseCells(r, 0, VideoMemory::kColumns - 1);
      }
      break;
    case 1:
      for (int r = 0; r < row; ++r)
        EraseCells(r, 0, VideoMemory::kColumns - 1);
      EraseCells(row, 0, column);
      break;
    case 2:
      // Only mode 2 also sends the cursor home.
      screen_.Clear(attribute());
      screen_.SetCursor(0, 0);
      break;
    default:
      break;
  }
}

void AnsiConsole::EraseInLine(int mode) {
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  switch (mode) {
    case 0:
      EraseCells(row, column, VideoMemory::kColumns - 1);
      break;
    case 1:
      EraseCells(row, 0, column);
      break;
    case 2:
      EraseCells(row, 0, VideoMemory::kColumns - 1);
      break;
    default:
      break;
  }
}

void AnsiConsole::EraseCells(int row, int first_column, int last_column) {
  // Blanks take the current attribute, so an erase after a background change paints that colour.
  const std::uint8_t blank_attribute = attribute();
  for (int c = first_column; c <= last_column; ++c)
    screen_.SetCell(row, c, ' ', blank_attribute);
}

void AnsiConsole::MoveCursor(int row, int column) {
  // Moves past an edge stop at it: ESC [ 99 A from row 3 lands on row 0.
  screen_.SetCursor(std::clamp(row, 0, VideoMemory::kRows - 1),
                    std::clamp(column, 0, VideoMemory::kColumns - 1));
}

int AnsiConsole::Parameter(int index, int fallback) const {
  if (index < 0 || index >= kMaxParameters) return fallback;
  const int value = parameters_[static_cast<std::size_t>(index)];
  return value == kMissing ? fallback : value;
}

int AnsiConsole::Count(int index) const {
  // An explicit 0 also counts as 1, so ESC [ 0 C still moves one column.
  return std::max(Parameter(index, 1), 1);
}

}  // namespace virl
