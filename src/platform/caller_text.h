// The text between the virtual modem and a caller's terminal. The board speaks code page 437;
// a caller's terminal may speak UTF-8 instead, which the modem learns at connect by a probe:
// a carriage return, one UTF-8 box character and a cursor position request. A UTF-8
// terminal reports the cursor in column 2, one that shows each byte as a character further
// right, and a terminal without ANSI support not at all.
//
// On the way in, every caller's line ends are made the board's: CR LF and CR NUL count as
// one CR, a lone LF counts as CR (clients that send LF for Enter). While a child program
// owns the line nothing of this happens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace virl {

enum class CallerCharset { kCp437, kUtf8 };
// VIRL_CHARSET: auto (probe every caller), cp437 or utf8 (for every caller).
enum class CharsetChoice { kAuto, kCp437, kUtf8 };

// "auto", "cp437" or "utf8" (any case); anything else, or nothing: auto.
CharsetChoice ParseCharsetChoice(std::string_view value);

// The probe sent to the caller's terminal at connect, and what wipes it off the screen
// afterwards (also whatever the telnet offers left on a raw client's screen).
inline constexpr std::string_view kCharsetProbe = "\r\xE2\x95\x90\x1b[6n";
inline constexpr std::string_view kCharsetProbeWipe = "\r                \r";

// Appends CP437 text for a terminal of the given charset: UTF-8 turns bytes 128..255 into
// their glyphs (boxes, blocks, shades, accents); control bytes and ASCII pass unchanged.
void AppendForCaller(std::string& out, std::string_view cp437, CallerCharset charset);

// Reads what a caller types: line ends, UTF-8 to CP437 (characters CP437 lacks are dropped)
// and the answer to the probe taken out.
class CallerInput {
 public:
  // The probe went out: a cursor position report is taken out of the input until one has
  // come or the caller's first Enter (a terminal in line mode sends it with the first line).
  void ExpectReport() { expect_report_ = true; }

  // Appends the board's bytes for `bytes` from the caller to `out`. `raw` (a child owns the
  // line) passes everything as it is.
  void Take(std::string_view bytes, CallerCharset charset, bool raw, std::string& out);

  // The column of the first cursor position report seen, if one came.
  std::optional<int> reported_column() const { return reported_column_; }

 private:
  void TakeByte(std::uint8_t byte, CallerCharset charset, std::string& out);
  void Emit(std::uint8_t byte, CallerCharset charset, std::string& out);
  void FlushEscape(CallerCharset charset, std::string& out);

  bool after_cr_ = false;
  bool expect_report_ = false;
  // UTF-8 sequence being gathered.
  char32_t code_point_ = 0;
  int continuation_left_ = 0;
  // A possible cursor position report: ESC [ row ; column R.
  std::string escape_;
  std::optional<int> reported_column_;
};

}  // namespace virl
