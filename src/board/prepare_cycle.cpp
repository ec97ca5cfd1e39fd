/*
 * Writes the banner text and resets per-call flags straight into the board, keeping no state of
 * its own. minutes_left goes to 0 so nothing carries over from the previous caller.
 */
#include "board/prepare_cycle.h"

#include <string>

#include "board/caller_counter.h"

namespace virl {
namespace {

// Code page 437 block characters, sent to the caller as they are.
constexpr char kLeftHalf = '\xDD';
constexpr char kLowerHalf = '\xDC';
constexpr char kRightHalf = '\xDE';
constexpr char kFullBlock = '\xDB';

std::string BannerLine1() {
  // The array holds eleven bytes: five block characters each followed by a blank, and one more
  // blank. sizeof gives 11 because it has no terminating zero.
  const char blocks[] = {kLeftHalf,  ' ', kLowerHalf, ' ', kLowerHalf, ' ',
                         kLowerHalf, ' ', kRightHalf, ' ', ' '};
  return std::string(blocks, sizeof blocks) + "VIRL Version 4.2";
}

std::string BannerLine2() {
  // Nine full blocks, two blanks, then the tagline.
  return std::string(9, kFullBlock) + "  A single-line board for DOS and Linux";
}

}  // namespace

void PrepareCycle(Board& board) {
  board.banner.line_1 = BannerLine1();
  board.banner.line_2 = BannerLine2();
  board.machine.dos().set_break_checking(false);
  board.messages.read.sysop_has_read = false;
  board.editor.wrap_mode = false;
  board.line.chat_line_start = false;
  ReadCallerCount(board);
  board.caller.minutes_left = 0;
  board.messages.read.clear_before_header = true;
  board.line.local_mode = false;
  board.line.maintenance_logon = false;
}

}  // namespace virl
