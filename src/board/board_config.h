// The board's settings as read from VIRL.CNF at start-up. Written once, read by every part
// of the board afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "board/counted_string.h"

namespace virl {

// Slot 0 of each section table is filled by the first line of its key and never shown:
// sections are numbered from 1, so there are at most 20 of them.
inline constexpr std::size_t kSectionSlots = 21;
using SectionTable = std::array<CountedString<25>, kSectionSlots>;

struct BoardConfig {
  CountedString<40> board_name;            // BBSNAME
  CountedString<52> main_path;             // MAINDRV: FILES.BBS, DSZ.COM, DORINFO1.DEF, batch files
  CountedString<52> menu_path;             // MENUDRV: display files
  CountedString<52> message_path;          // MESSDRV: MESSAGES.BBS and message texts
  CountedString<52> bulletin_path;         // BULLDRV: bulletins
  CountedString<52> user_path;             // USERDRV: USERIDS.BBS, BOARDREC.BBS, TEMP.BBS
  std::int16_t com_port = 0;               // COMPORT: 1 = COM1, else COM2
  std::uint16_t top_baud = 0;              // TOPBAUD: speed the port opens at
  std::uint16_t min_baud = 0;              // MINBAUD: slower remote calls are refused
  CountedString<80> modem_init;            // MODMSTR
  CountedString<80> modem_hangup;          // MODMHNG
  CountedString<80> modem_reset;           // MODMRES
  CountedString<80> modem_offhook;         // MODMOFF: sent when a local logon begins
  CountedString<80> modem_answer;          // MODMANS: empty = the modem answers by itself
  std::int16_t modem_delay = 0;            // MDMDELY: ms of pause after each modem string
  bool open_board = false;                 // OPEN_BD: unknown callers may register
  bool ansi_screens = false;               // ANSISCR: offer the screen-type menu
  std::uint8_t auto_validate_level = 0;    // AUTOVAL
  bool auto_validate = false;              // AUTOVAL read with a level of 1..8
  std::int16_t time_factor = 0;            // TFACTOR: minutes a day per access level
  std::int16_t download_factor = 0;        // DFACTOR: downloads allowed per upload
  std::uint8_t message_level = 0;          // MESS_OK
  std::uint8_t file_level = 0;             // FILE_OK
  std::uint8_t door_level = 0;             // DOOR_OK
  std::uint8_t file_sections = 0;          // TOTFILE
  std::uint8_t upload_level = 0;           // UPLOADS
  std::uint8_t private_file_level = 0;     // PRIVATE
  std::uint8_t message_sections = 0;       // TOTMESS
  std::uint8_t private_message_area = 0;   // PMSAREA: first private message section
  std::uint8_t private_message_level = 0;  // MESSPRV
  SectionTable message_section_names;      // MSDESCR
  SectionTable file_section_names;         // FLDESCR
  SectionTable file_section_paths;         // SECDESC: directory prefix of each file section

  // Derived while reading.
  std::uint8_t upload_section = 0;        // file_sections - 1
  std::uint8_t private_file_section = 0;  // file_sections
};

}  // namespace virl
