#include "call/sysop_menu_commands.h"

namespace virl {

// The copy of the caller's output to the printer, on or off until switched again.
void SysopPrinterEcho(Board& board) {
  board.line.printer_echo = !board.line.printer_echo;
}

}  // namespace virl
