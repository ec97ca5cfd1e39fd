#include "platform/dos_error.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace virl {
namespace {

RuntimeErrorHandler& InstalledHandler() {
  static RuntimeErrorHandler handler;
  return handler;
}

// Straight to the descriptor: stderr's stdio state may be what failed.
void WriteMessage(int error) {
  char message[32];
  const int length = std::snprintf(message, sizeof message, "Runtime error %d\n", error);
  if (length > 0) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, length);
  }
}

}  // namespace

int DosErrorFromErrno(int errno_value, IoDirection direction) {
  switch (errno_value) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case ETXTBSY:
      return kDosAccessDenied;
    // A handle the host does not know is a DOS handle that was never valid; a DosFile that
    // was closed reports kDosFileNotOpen itself, before reaching the host.
    case EBADF:
      return kDosInvalidHandle;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDosDiskWriteError;
    default:
      return direction == IoDirection::kRead ? kDosDiskReadError : kDosDiskWriteError;
  }
}

RuntimeErrorHandler SetRuntimeErrorHandler(RuntimeErrorHandler handler) {
  return std::exchange(InstalledHandler(), std::move(handler));
}

void RuntimeError(int error) {
  // A failure while the first is being reported (a handler that fails on the console, an exit
  // handler that fails) must neither loop nor hide the first: both are written, and the first
  // is the exit status.
  static std::atomic<bool> exiting{false};
  static std::atomic<int> first_error{0};
  if (exiting.exchange(true)) {
    WriteMessage(error);
    WriteMessage(first_error);
    std::_Exit(first_error);
  }
  first_error = error;
  if (InstalledHandler()) InstalledHandler()(error);
  WriteMessage(error);
  // The exit status keeps only the low eight bits; the board's numbers all fit.
  std::exit(error);
}

}  // namespace virl
