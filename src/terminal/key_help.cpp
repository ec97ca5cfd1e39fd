/*
 * Draws the sysop's key summary as a box on rows 1 to 6 of the local screen through WriteAt: a
 * blue top rule on row 1, the four help lines in white on rows 2 to 5, each framed by bars, and a
 * blue bottom rule on row 6.
 */
#include "terminal/key_help.h"

#include <array>
#include <string>
#include <string_view>

#include "terminal/console_window.h"

namespace virl {
namespace {

constexpr std::uint8_t kTopLeft = 0xD5;
constexpr std::uint8_t kTopRight = 0xB8;
constexpr std::uint8_t kBottomLeft = 0xD4;
constexpr std::uint8_t kBottomRight = 0xBE;
constexpr std::uint8_t kHorizontal = 0xCD;
constexpr std::uint8_t kBar = 0xB3;
constexpr std::size_t kInnerWidth = 77;

constexpr std::array<std::string_view, 4> kHelpLines = {
    "  F1 = TOGGLE CHAT ON/OFF      F4 = CHG USER LEVEL   F7  = THROW A CREEP OFF ",
    "  F2 = TOGGLE HOWDY ON/OFF     F5 = ENTER LOCAL      F8  = BREAK IN FOR CHAT ",
    "  F3 = TOGGLE SYSWIND ON/OFF   F6 = BBS MAINT.       F10 = EXIT THE BBS      ",
    "  ALT-T = ADD MORE TIME        NOTE: WITH ALT-T & F4 PRESS ENTER TO RECYCLE  ",
};
// Every help line must be exactly kInnerWidth characters wide so that its bars line up under the
// corners; a line edited to another length stops the build.
static_assert(kHelpLines[0].size() == kInnerWidth && kHelpLines[1].size() == kInnerWidth &&
              kHelpLines[2].size() == kInnerWidth && kHelpLines[3].size() == kInnerWidth);

// One corner, 77 horizontals and the other corner make 79 characters, the same width as a framed
// help line.
std::string Rule(std::uint8_t left, std::uint8_t right) {
  return static_cast<char>(left) + std::string(kInnerWidth, static_cast<char>(kHorizontal)) +
         static_cast<char>(right);
}

}  // namespace

void ShowKeyHelp(Board& board) {
  WriteAt(board, 1, 1, attribute::kBlue, Rule(kTopLeft, kTopRight));
  // Starts under the top rule. After the four post-incremented rows, row is 6, where the bottom
  // rule goes.
  int row = 2;
  for (const std::string_view text : kHelpLines) {
    const char bar = static_cast<char>(kBar);
    WriteAt(board, 1, row++, attribute::kWhite, bar + std::string(text) + bar);
  }
  WriteAt(board, 1, row, attribute::kBlue, Rule(kBottomLeft, kBottomRight));
}

}  // namespace virl
