// Everything the board keeps for the whole run: the machine it runs on, its settings, the
// state of the line and its driver, the caller on the line, the line editor, the clock, the
// banner, the caller counter and the user file. Every routine of the board works on one Board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/banner.h"
#include "board/board_config.h"
#include "call/line_state.h"
#include "files/file_index_state.h"
#include "files/file_section_state.h"
#include "line/serial_port_state.h"
#include "messages/message_base.h"
#include "platform/machine.h"
#include "terminal/clock_state.h"
#include "terminal/line_editor.h"
#include "terminal/logon_limit_state.h"
#include "terminal/text_display.h"
#include "users/caller_state.h"
#include "users/logon_lockout_state.h"
#include "users/user_file_state.h"

namespace virl {

struct Board {
  explicit Board(Machine& machine) : machine(machine) {}
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  Machine& machine;
  BoardConfig config;
  LineState line;
  SerialPort serial;
  CallerState caller;
  LineEditor editor;
  TextDisplay text_display;
  ClockReading clock_reading;
  CallClock call_clock;
  Banner banner;
  // Remote calls that completed their logon; stored in VIRL.DAT.
  std::int16_t caller_count = 0;
  FileSectionState file_section;
  // Loaded only while someone is in the file system.
  FileIndex file_index;
  UserFile users;
  MessageBase messages;  // the message index and what its readers share
  LogonLockout lockout;  // names refused for a while after failed logons
  LogonLimit logon_limit;  // the time a remote caller has to log on
  // Settings that keep the board from serving a caller, shown on the first waiting screen.
  std::vector<std::string> settings_problems;
};

}  // namespace virl
