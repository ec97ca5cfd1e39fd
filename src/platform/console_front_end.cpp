#include "platform/console_front_end.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/key_translation.h"

// Last, so that its macros touch nothing above.
#define NCURSES_NOMACROS
#include <curses.h>

namespace virl {
namespace {

static_assert(term_key::kDown == KEY_DOWN && term_key::kUp == KEY_UP &&
              term_key::kLeft == KEY_LEFT && term_key::kRight == KEY_RIGHT &&
              term_key::kHome == KEY_HOME && term_key::kBackspace == KEY_BACKSPACE &&
              term_key::kF0 == KEY_F0 && term_key::F(10) == KEY_F(10) &&
              term_key::kDelete == KEY_DC && term_key::kInsert == KEY_IC &&
              term_key::kPageDown == KEY_NPAGE && term_key::kPageUp == KEY_PPAGE &&
              term_key::kEnter == KEY_ENTER && term_key::kKeypadUpperLeft == KEY_A1 &&
              term_key::kKeypadUpperRight == KEY_A3 && term_key::kKeypadLowerLeft == KEY_C1 &&
              term_key::kKeypadLowerRight == KEY_C3 && term_key::kBackTab == KEY_BTAB &&
              term_key::kEnd == KEY_END && term_key::kFind == KEY_FIND &&
              term_key::kSelect == KEY_SELECT && term_key::kResize == KEY_RESIZE);

constexpr wint_t kEsc = 27;

// PC colour numbers (blue is 1, red 4) to curses' (red is 1, blue 4).
constexpr std::array<int, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What a terminal that cannot show Unicode gets instead of a CP437 glyph.
wchar_t AsciiStandIn(std::uint8_t byte) {
  if (byte >= 32 && byte < 127) return byte;
  if (byte == 0) return L' ';
  if (byte == 0xB3 || byte == 0xBA) return L'|';
  if (byte == 0xC4 || byte == 0xCD) return L'-';
  if (byte >= 0xB4 && byte <= 0xDA) return L'+';
  if ((byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF)) return L'#';
  return L'?';
}

bool LocaleSpeaksUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

CursesFrontEnd::CursesFrontEnd(VideoMemory& video, BiosKeyboard& keyboard, Terminal terminal)
    : video_(video), keyboard_(keyboard), terminal_(terminal) {}

CursesFrontEnd::~CursesFrontEnd() {
  Shutdown();
}

bool CursesFrontEnd::Start() {
  if (running()) return true;
  // Only the character type: the board's own number and date formatting stays in "C".
  std::setlocale(LC_CTYPE, "");
  // Must precede the terminal set-up, which takes it over; ALT arrives as ESC + key within
  // this time, a lone ESC is taken as Esc once it passes.
  set_escdelay(kEscDelayMs);
  screen_ = newterm(terminal_.type, terminal_.output, terminal_.input);
  if (screen_ == nullptr) return false;
  set_term(screen_);
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nonl();
  nodelay(stdscr, TRUE);
  curs_set(1);
  colours_ = Colours::kNone;
  if (has_colors() && start_color() == OK) {
    colours_ = COLORS >= 16 ? Colours::kSixteen : Colours::kEight;
  }
  pairs_.fill(0);
  next_pair_ = 1;
  unicode_ = LocaleSpeaksUtf8();
  suspended_ = false;
  input_closed_ = false;
  full_redraw_ = true;
  last_draw_.reset();
  return true;
}

void CursesFrontEnd::Shutdown() {
  if (!running()) return;
  if (!suspended_) endwin();
  delscreen(screen_);
  screen_ = nullptr;
  suspended_ = false;
}

void CursesFrontEnd::Suspend() {
  if (!running() || suspended_) return;
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void CursesFrontEnd::Resume() {
  if (!running() || !suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  // Whatever the child left on the terminal is unknown to curses: repaint every cell.
  clearok(curscr, TRUE);
  full_redraw_ = true;
  Draw();
}

void CursesFrontEnd::Beep() {
  if (running() && !suspended_) beep();
}

void CursesFrontEnd::CollectPollFds(std::vector<pollfd>& fds) {
  if (running() && !suspended_ && !input_closed_) {
    fds.push_back({fileno(terminal_.input), POLLIN, 0});
  }
}

bool CursesFrontEnd::NeedsDrawing() const {
  return full_redraw_ || video_.generation() != drawn_generation_;
}

std::optional<Instant> CursesFrontEnd::NextDeadline() const {
  if (!running() || suspended_) return std::nullopt;
  if (!NeedsDrawing()) return size_notice_until_;  // the notice's end is a change too
  // Never drawn yet: any instant in the past will do.
  return last_draw_ ? *last_draw_ + kFrameInterval : Instant{};
}

void CursesFrontEnd::Service(std::span<const pollfd> ready, Instant now) {
  if (!running() || suspended_) return;
  // Keys are read even without input ready: a window size change arrives as a key, and its
  // signal wakes the waiter with nothing to read.
  if (!input_closed_) ReadKeys();
  // A terminal that went away would otherwise keep poll() returning at once.
  if (!ready.empty() && (ready.front().revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    input_closed_ = true;
  }
  NoticeSmallTerminal(now);
  if (size_notice_until_ && now >= *size_notice_until_) {
    size_notice_until_.reset();
    full_redraw_ = true;  // the board's own row comes back from under the notice
  }
  if (NeedsDrawing() && (!last_draw_ || now >= *last_draw_ + kFrameInterval)) {
    Draw();
    last_draw_ = now;
  }
}

void CursesFrontEnd::NoticeSmallTerminal(Instant now) {
  if (size_notice_given_ || (LINES >= VideoMemory::kRows && COLS >= VideoMemory::kColumns)) {
    return;
  }
  size_notice_given_ = true;
  size_notice_until_ = now + kSizeNoticeTime;
  full_redraw_ = true;
}

void CursesFrontEnd::DrawSizeNotice() {
  const std::string notice = "VIRL needs an 80x25 terminal (this one is " + std::to_string(COLS) +
                             "x" + std::to_string(LINES) + "): the foot of the screen is cut off.";
  attr_set(A_REVERSE | A_BOLD, 0, nullptr);
  // Short of the last column: a character in the bottom right corner would move the cursor
  // past the end of the screen.
  mvaddnstr(LINES - 1, 0, notice.c_str(), std::max(COLS - 1, 1));
  attr_set(A_NORMAL, 0, nullptr);
}

void CursesFrontEnd::ReadKeys() {
  wint_t ch = 0;
  for (int rc = get_wch(&ch); rc != ERR; rc = get_wch(&ch)) {
    TerminalKey key{rc == KEY_CODE_YES, static_cast<std::uint32_t>(ch), false};
    if (!key.is_key_code && ch == kEsc) {
      // The terminal sends ALT-x as ESC x in one go; curses has already waited the escape
      // delay, so anything still to come belongs to this ESC.
      wint_t next = 0;
      const int next_rc = get_wch(&next);
      if (next_rc != ERR) key = {next_rc == KEY_CODE_YES, static_cast<std::uint32_t>(next), true};
    }
    if (key.is_key_code && key.value == KEY_RESIZE) {
      clearok(curscr, TRUE);
      full_redraw_ = true;
    }
    for (const PcKey& pc_key : TranslateTerminalKey(key)) {
      if (key_sink_) {
        key_sink_(pc_key);
      } else if (!keyboard_.Push(pc_key)) {
        beep();  // a full buffer drops the key, as the BIOS does
      }
    }
  }
}

void CursesFrontEnd::Draw() {
  std::bitset<VideoMemory::kRows> rows = video_.TakeDirtyRows();
  if (full_redraw_) {
    erase();  // the part of a larger terminal outside the PC screen stays blank
    rows.set();
    full_redraw_ = false;
  }
  const int visible_rows = std::min(VideoMemory::kRows, LINES);
  for (int row = 0; row < visible_rows; ++row) {
    if (rows.test(static_cast<std::size_t>(row))) DrawRow(row);
  }
  if (size_notice_until_) DrawSizeNotice();
  const int cursor_row = video_.cursor_row();
  const int cursor_column = video_.cursor_column();
  if (cursor_row < LINES && cursor_column < COLS) move(cursor_row, cursor_column);
  refresh();
  drawn_generation_ = video_.generation();
}

void CursesFrontEnd::DrawRow(int row) {
  const int width = std::min(VideoMemory::kColumns, COLS);
  std::array<cchar_t, VideoMemory::kColumns + 1> cells{};
  for (int column = 0; column < width; ++column) {
    const std::uint8_t byte = video_.CharAt(row, column);
    const std::uint8_t attribute = video_.AttributeAt(row, column);
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool bright = (foreground & 0x08) != 0;

    attr_t attrs = (attribute & 0x80) != 0 ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (colours_) {
      case Colours::kNone:
        if (bright) attrs |= A_BOLD;
        if (background != 0) attrs |= A_REVERSE;
        break;
      case Colours::kEight:
        if (bright) attrs |= A_BOLD;
        pair = PairFor(kPcToCurses[foreground & 0x07], kPcToCurses[background]);
        break;
      case Colours::kSixteen:
        pair = PairFor(kPcToCurses[foreground & 0x07] + (bright ? 8 : 0), kPcToCurses[background]);
        break;
    }
    const wchar_t glyph[2] = {
        unicode_ ? static_cast<wchar_t>(Cp437ToUnicode(byte)) : AsciiStandIn(byte), L'\0'};
    setcchar(&cells[static_cast<std::size_t>(column)], glyph, attrs, pair, nullptr);
  }
  // Unlike adding cells one by one, this never wraps or scrolls at the bottom right corner.
  mvadd_wchnstr(row, 0, cells.data(), width);
}

short CursesFrontEnd::PairFor(int foreground, int background) {
  short& pair =
      pairs_[static_cast<std::size_t>(background) * 16 + static_cast<std::size_t>(foreground)];
  if (pair == 0 && next_pair_ < COLOR_PAIRS) {
    if (init_pair(next_pair_, static_cast<short>(foreground), static_cast<short>(background)) ==
        OK) {
      pair = next_pair_++;
    }
  }
  return pair;
}

}  // namespace virl
