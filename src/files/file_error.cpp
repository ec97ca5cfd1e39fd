/*
 * Reports a failed write as one caller line giving the name, "not changed" and the numeric DOS
 * error.
 */
#include "files/file_error.h"

#include <string>

#include "terminal/caller_output.h"

namespace virl {

void ReportFileError(Board& board, std::string_view name, int dos_error) {
  SendLine(board, std::string(name) + " not changed: DOS error " + std::to_string(dos_error));
}

}  // namespace virl
