/*
 * Reads, writes and appends DOS text files through DosFile, converting between raw text and line
 * vectors. ReadTextFile reads the whole file into one buffer, and WriteTextFile truncates the file
 * and writes it anew. AppendTextFile first finds where the text really ends, then adds lines
 * there.
 */
#include "platform/dos_text_file.h"

#include <cstdint>

namespace virl {

// E.g. "a\r\nb\n\r\nc\x1Ad" gives a, b, "", c. A CR is removed only when an LF follows it, and a
// trailing newline adds no empty last line because the loop stops once the text is empty.
std::vector<std::string> SplitTextLines(std::string_view text) {
  if (const std::size_t end = text.find(kDosEndOfText); end != std::string_view::npos) {
    text = text.substr(0, end);
  }
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
  }
  return lines;
}

// An empty vector gives empty text; every line, including the last, gets CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

DosResult<std::vector<std::string>> ReadTextFile(const std::filesystem::path& host_path) {
  using Result = DosResult<std::vector<std::string>>;
  const DosResult<DosFile> file = DosFile::Open(host_path, OpenMode::kRead);
  if (!file.ok()) return Result::Failure(file.error());
  const DosResult<std::uint64_t> size = file.value().Size();
  if (!size.ok()) return Result::Failure(size.error());

  // The buffer is sized from fstat, and ReadAt stops at end of file, so a file that grew
  // afterwards is read only up to the old size.
  std::string text(static_cast<std::size_t>(size.value()), '\0');
  const DosResult<std::size_t> read =
      file.value().ReadAt(0, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  if (!read.ok()) return Result::Failure(read.error());
  text.resize(read.value());  // the file may have shrunk meanwhile
  return SplitTextLines(text);
}

int WriteTextFile(const std::filesystem::path& host_path, const std::vector<std::string>& lines,
                  NewFileAccess access) {
  DosResult<DosFile> file = DosFile::Open(host_path, OpenMode::kCreate, access);
  if (!file.ok()) return file.error();
  // On a write error the file is left empty, since kCreate truncated it and WriteAt cuts back to
  // that size.
  if (const int error = file.value().WriteAt(0, JoinTextLines(lines)); error != kDosOk) {
    return error;
  }
  // Close is called explicitly so that a late write error reaches the caller.
  return file.value().Close();
}

int AppendTextFile(const std::filesystem::path& host_path, const std::vector<std::string>& lines,
                   NewFileAccess access) {
  DosResult<DosFile> file = DosFile::Open(host_path, OpenMode::kOpenOrCreate, access);
  if (!file.ok()) return file.error();
  const DosFile& out = file.value();
  const DosResult<std::uint64_t> size = out.Size();
  if (!size.ok()) return size.error();

  // DOS appends looked for the end-of-text mark in the file's last 128-byte block.
  constexpr std::uint64_t kTailBlock = 128;
  // E.g. a 300-byte file is scanned from offset 172, and a 50-byte file from 0.
  const std::uint64_t tail_start = size.value() > kTailBlock ? size.value() - kTailBlock : 0;
  std::string tail(static_cast<std::size_t>(size.value() - tail_start), '\0');
  if (const int error =
          out.ReadExactAt(tail_start, {reinterpret_cast<std::uint8_t*>(tail.data()), tail.size()});
      error != kDosOk) {
    return error;
  }
  // Without a mark, find gives npos and the whole tail stays; with one, end lands on the first
  // Ctrl-Z in the last block.
  tail = tail.substr(0, tail.find(kDosEndOfText));
  const std::uint64_t end = tail_start + tail.size();

  std::string text;
  // An empty file, or one whose mark sits at byte 0, gets no leading line end.
  if (end > 0) {
    // Happens when the block begins with the mark, e.g. a 300-byte file with Ctrl-Z at 172: end is
    // 172, so byte 171 is read.
    if (tail.empty()) {
      // The whole last block was the mark's; the byte before decides about the line end.
      std::uint8_t last = 0;
      if (const int error = out.ReadExactAt(end - 1, {&last, 1}); error != kDosOk) return error;
      tail.push_back(static_cast<char>(last));
    }
    // A last line without an LF gets CR LF first, even when it ends in a lone CR.
    if (tail.back() != '\n') text = "\r\n";
  }
  text += JoinTextLines(lines);
  if (const int error = out.WriteAt(end, text); error != kDosOk) return error;
  // Writing from end can leave old bytes after the new text, namely the mark and whatever followed
  // it. The file is cut only in that case, so it ends right after the new lines.
  if (end < size.value()) {
    if (const int error = out.Truncate(end + text.size()); error != kDosOk) return error;
  }
  return file.value().Close();
}

}  // namespace virl
