// DOS text files: lines end in CR LF, Ctrl-Z marks the end. Bytes are kept as they are
// (code page 437); nothing is converted.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace virl {

inline constexpr char kDosEndOfText = '\x1A';

// Splits text into lines at CR LF or a lone LF. A last line without a line end still counts;
// the first Ctrl-Z ends the text, as DOS programs read it. A lone CR stays in its line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Every line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

DosResult<std::vector<std::string>> ReadTextFile(const std::filesystem::path& host_path);

// Replaces the file's content (not atomically; see atomic_file.h for files that must never be
// seen half written).
int WriteTextFile(const std::filesystem::path& host_path, const std::vector<std::string>& lines,
                  NewFileAccess access = NewFileAccess::kShared);

// Adds lines at the end, creating the file when missing. As DOS appends did, the text is cut
// at a Ctrl-Z in the file's last 128 bytes before the new lines go there; and a last line left
// without its line end (a run stopped mid-write) is ended first, so the new lines never run into
// it.
int AppendTextFile(const std::filesystem::path& host_path, const std::vector<std::string>& lines,
                   NewFileAccess access = NewFileAccess::kShared);

}  // namespace virl
