/*
 * Open accepts only a regular file. Next hands out lines from a buffer that Refill reloads from
 * the running file offset, stopping for good at the first Ctrl-Z or at a short read.
 */
#include "files/list_reader.h"

#include "files/list_line.h"
#include "platform/dos_error.h"
#include "platform/dos_text_file.h"

namespace virl {
namespace {

constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kCr = 13;

}  // namespace

std::optional<ListReader> ListReader::Open(Board& board, std::string_view name) {
  // A directory opens for reading on the host but cannot be read.
  const DosResult<DosFileInfo> info = board.machine.dos().FileInfo(name);
  if (!info.ok() || info.value().is_directory) return std::nullopt;
  DosResult<DosFile> opened = board.machine.dos().Open(name, OpenMode::kRead);
  if (!opened.ok()) return std::nullopt;
  return ListReader(std::move(opened).value());
}

bool ListReader::Refill() {
  if (ended_) return false;
  pos_ = 0;
  len_ = 0;
  const std::size_t read = OrDie(file_.ReadAt(offset_, buffer_));
  offset_ += read;
  for (; len_ < read; ++len_) {
    if (buffer_[len_] == static_cast<std::uint8_t>(kDosEndOfText)) {
      ended_ = true;
      break;
    }
  }
  // A read shorter than the buffer means end of file, so no further read is tried.
  if (read < buffer_.size()) ended_ = true;
  // False when nothing usable came in, for example when Ctrl-Z is the first byte of a refill.
  return len_ > 0;
}

std::optional<std::string> ListReader::Next() {
  if (pos_ == len_ && !Refill()) return std::nullopt;
  std::string line;
  bool kept_cr = false;  // the last character kept is a CR that may begin the line end
  for (;;) {
    if (pos_ == len_ && !Refill()) break;
    const std::uint8_t ch = buffer_[pos_++];
    if (ch == kLf) {
      if (kept_cr) line.pop_back();
      return line;
    }
    kept_cr = false;
    // Characters past 79 are dropped, but the LF is still looked for, so an overlong line does not
    // spill into the next; a CR past the limit is not kept.
    if (line.size() < kListLineCapacity) {
      line.push_back(static_cast<char>(ch));
      kept_cr = ch == kCr;
    }
  }
  if (kept_cr) line.pop_back();
  return line;
}

}  // namespace virl
