#include "files/transfer_menu.h"

#include "terminal/caller_output.h"

namespace virl {

void TransferMenu(Board& board, std::string_view /*mode*/) {
  SendLine(board, "File transfers are not open yet.");
}

}  // namespace virl
