// A board on the virtual modem with a scripted caller, for tests of one dialogue or of whole
// calls: the test writes the caller's script (Dial first), calls Connect() so the board
// answers, then runs the routine under test with the caller on the line. Files land in the
// test's own folder: USERS\ for the user file and the log, MENUS\ for display files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "call/call_cycle.h"
#include "line/modem.h"
#include "support/scratch_dir.h"
#include "support/scripted_caller.h"
#include "support/test_board.h"

namespace virl::testing {

class CallFixture : public ::testing::Test {
 protected:
  CallFixture() : caller_(t_.machine().waiter(), t_.modem(), t_.machine().keyboard()) {}

  void SetUp() override {
    BoardConfig& config = board().config;
    config.board_name = "THE TEST BOARD";
    config.modem_init = "ATZ{~~ATE0V0X1S0=0M0{";
    config.modem_reset = "ATZ{";
    config.modem_hangup = "~~~+++~~~ATH0{";
    config.modem_answer = "ATA{";
    config.modem_offhook = "ATH1{";
    config.modem_delay = 500;
    config.time_factor = 10;
    config.user_path = "USERS\\";
    config.menu_path = "MENUS\\";
    config.bulletin_path = "BULLETIN\\";
    config.open_board = true;
    config.ansi_screens = true;
    t_.directory().Write("USERS/.keep", "");
    t_.directory().Write("MENUS/.keep", "");
    t_.directory().Write("BULLETIN/.keep", "");
    OpenLine(board());
  }

  Board& board() { return t_.board(); }
  ScratchDir& directory() { return t_.directory(); }

  // Waits for the scripted caller's ring and answers it; afterwards the caller is on line.
  void Connect() { WaitForCall(board()); }
  // Lets the caller read what is still on its way; true when his whole script ran.
  bool ScriptDone() {
    t_.machine().waiter().PollOnce();
    return caller_.finished();
  }

  TestBoard t_{TestLine::kModem};
  CurrentDirectory inside_{t_.directory().path()};
  ScriptedCaller caller_;
};

}  // namespace virl::testing
