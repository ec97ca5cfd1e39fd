#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace virl {

Printer::Printer(const std::filesystem::path& board_directory,
                 const EnvironmentLookup& environment) {
  std::optional<std::string> configured;
  if (environment) configured = environment("VIRL_LPT1");
  path_ = configured && !configured->empty() ? std::filesystem::path(*configured)
                                             : std::filesystem::path("LPT1.TXT");
  if (path_.is_relative()) path_ = board_directory / path_;
  TryOpen();
}

void Printer::TryOpen() {
  // Non-blocking, so that a FIFO nobody reads fails instead of hanging the board.
  const int fd = ::open(path_.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd >= 0) file_ = DosFile::Adopt(fd, true);
}

void Printer::PrintLine(std::string_view text) {
  if (!file_.is_open()) TryOpen();
  if (!file_.is_open()) return;
  std::string line(text);
  line += "\r\n";
  // O_APPEND puts every write at the end; a short or failed one loses the rest of the line.
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(file_.fd(), line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace virl
