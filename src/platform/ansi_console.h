// The DOS console output path to the local screen: bytes are shown as the ANSI console driver
// shows them, with ESC [ sequences for colour, cursor moves and erasing. The bytes come from
// files and from the phone line, so any input at all must leave the screen intact.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/video_memory.h"

namespace virl {

class AnsiConsole {
 public:
  explicit AnsiConsole(VideoMemory& screen);

  void Write(std::uint8_t byte);
  void Write(std::string_view bytes);

  // The PC attribute new cells get: blink (bit 7), background, intensity (bit 3), foreground.
  std::uint8_t attribute() const { return attribute_; }
  void set_attribute(std::uint8_t attribute);

  // BEL calls it; without one BEL does nothing.
  void set_bell_handler(std::function<void()> handler) { bell_ = std::move(handler); }

  // Attribute 7, any half-read sequence dropped, saved cursor at home.
  void Reset();

 private:
  enum class State { kText, kEscape, kSequence };

  // Graphic rendition kept the ANSI way, so a later colour change composes with an earlier
  // bold, blink or reverse.
  struct Rendition {
    std::uint8_t foreground = 7;  // colours in PC order
    std::uint8_t background = 0;
    bool bright = false;
    bool blink = false;
    bool reverse = false;
    bool concealed = false;
  };

  // Limits so that garbage from the line cannot grow anything.
  static constexpr int kMaxParameters = 16;
  static constexpr int kMaxValue = 9999;
  static constexpr int kMissing = -1;

  void WriteText(std::uint8_t byte);
  void Put(std::uint8_t ch);
  void LineFeed();
  void Tab();
  void BeginSequence();
  void CollectSequence(std::uint8_t byte);
  void Dispatch(std::uint8_t final_byte);
  void SelectGraphicRendition();
  // The attribute of the current rendition, kept in attribute_ (every character needs it).
  std::uint8_t ComputeAttribute() const;
  void EraseInDisplay(int mode);
  void EraseInLine(int mode);
  void EraseCells(int row, int first_column, int last_column);
  void MoveCursor(int row, int column);

  int Parameter(int index, int fallback) const;
  // A repeat count or 1-based position: missing or 0 means 1.
  int Count(int index) const;

  VideoMemory& screen_;
  std::function<void()> bell_;
  State state_ = State::kText;
  std::array<int, kMaxParameters> parameters_{};
  int parameter_index_ = 0;  // reaches kMaxParameters once extra parameters are being dropped
  bool unsupported_sequence_ = false;
  Rendition rendition_;
  std::uint8_t attribute_ = 0x07;
  int saved_row_ = 0;
  int saved_column_ = 0;
};

}  // namespace virl
