#include "platform/caller_text.h"

#include <array>
#include <cctype>

#include "platform/cp437.h"

namespace virl {
namespace {

// Each byte's UTF-8 form, made once: output is the hot path.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};

  Utf8Table() {
    for (unsigned b = 0; b < 256; ++b) {
      std::string utf8;
      if (b < 32 || b == 127) {
        utf8.push_back(static_cast<char>(b));
      } else {
        AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(b)));
      }
      length[b] = static_cast<std::uint8_t>(utf8.size());
      for (std::size_t i = 0; i < utf8.size(); ++i)
        bytes[b][i] = utf8[i];
    }
  }
};

const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

constexpr std::uint8_t kEsc = 27;
constexpr std::size_t kLongestReport = 16;  // ESC [ 999 ; 999 R and some slack

}  // namespace

CharsetChoice ParseCharsetChoice(std::string_view value) {
  std::string lower;
  for (const char ch : value)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  if (lower == "cp437") return CharsetChoice::kCp437;
  if (lower == "utf8" || lower == "utf-8") return CharsetChoice::kUtf8;
  return CharsetChoice::kAuto;
}

void AppendForCaller(std::string& out, std::string_view cp437, CallerCharset charset) {
  if (charset == CallerCharset::kCp437) {
    out.append(cp437);
    return;
  }
  const Utf8Table& table = Table();
  out.reserve(out.size() + cp437.size());
  for (const char c : cp437) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 128) {
      out.push_back(c);
    } else {
      out.append(table.bytes[b].data(), table.length[b]);
    }
  }
}

void CallerInput::Take(std::string_view bytes, CallerCharset charset, bool raw,
                       std::string& out) {
  if (raw) {
    FlushEscape(charset, out);
    after_cr_ = false;
    continuation_left_ = 0;
    out.append(bytes);
    return;
  }
  for (const char c : bytes)
    TakeByte(static_cast<std::uint8_t>(c), charset, out);
}

void CallerInput::TakeByte(std::uint8_t byte, CallerCharset charset, std::string& out) {
  // A cursor position report is taken out whole; anything else that starts like one is
  // passed on as it came.
  if (!escape_.empty()) {
    escape_.push_back(static_cast<char>(byte));
    const std::size_t n = escape_.size();
    const bool digit = byte >= '0' && byte <= '9';
    bool fits = false;
    if (n == 2) {
      fits = byte == '[';
    } else if (byte == 'R') {
      const std::size_t semicolon = escape_.find(';');
      fits = semicolon != std::string::npos && semicolon > 2 && semicolon + 2 < n;
      if (fits) {
        if (!reported_column_) {
          reported_column_ = std::stoi(escape_.substr(semicolon + 1, n - semicolon - 2));
        }
        escape_.clear();
        expect_report_ = false;
        return;
      }
    } else {
      fits = n < kLongestReport && (digit || (byte == ';' && escape_.find(';') == n - 1));
    }
    if (fits) return;
    // Not a report: the bytes go on, the last one judged afresh.
    escape_.pop_back();
    FlushEscape(charset, out);
    TakeByte(byte, charset, out);
    return;
  }
  if (byte == kEsc && expect_report_) {
    escape_.push_back(static_cast<char>(byte));
    return;
  }
  Emit(byte, charset, out);
}

void CallerInput::FlushEscape(CallerCharset charset, std::string& out) {
  const std::string pending = std::move(escape_);
  escape_.clear();
  for (const char c : pending)
    Emit(static_cast<std::uint8_t>(c), charset, out);
}

void CallerInput::Emit(std::uint8_t byte, CallerCharset charset, std::string& out) {
  if (charset == CallerCharset::kUtf8 && byte >= 0x80) {
    if (byte >= 0xC0 && byte < 0xF8) {
      // A lead byte; an unfinished sequence before it is dropped.
      continuation_left_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
      code_point_ = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
      after_cr_ = false;
      return;
    }
    if (byte < 0xC0 && continuation_left_ > 0) {
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--continuation_left_ > 0) return;
      const auto cp437 = UnicodeToCp437(code_point_);
      // Only characters of the upper half: a glyph of a control byte must not turn into one.
      if (cp437 && *cp437 >= 0x80) out.push_back(static_cast<char>(*cp437));
      after_cr_ = false;
      return;
    }
    continuation_left_ = 0;  // a stray byte: dropped
    return;
  }
  if (charset == CallerCharset::kUtf8) continuation_left_ = 0;
  // Line ends: CR LF and CR NUL are one CR, a lone LF is one too.
  if (after_cr_) {
    after_cr_ = false;
    if (byte == '\n' || byte == '\0') return;
  }
  after_cr_ = byte == '\r';
  if (byte == '\n') byte = '\r';
  if (byte == '\r') expect_report_ = false;
  out.push_back(static_cast<char>(byte));
}

}  // namespace virl
