/*
 * Maps DOS file names to host paths. The drive prefix is stripped and components are split at
 * either slash. Rooted names start at the drive's root with their ".." folded away. Each component
 * is then matched against the host directory ignoring ASCII case. DosPathMapper keeps the
 * environment lookup for drive roots and the directory captured at construction;
 * FindEntryIgnoringCase does the per-component lookups with lstat and, on a miss, a directory
 * scan.
 */
#include "platform/dos_path.h"

#include <sys/stat.h>

#include <string>
#include <system_error>
#include <vector>

namespace virl {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Takes one component per pass. start runs up to size() inclusive, so a trailing separator or an
// empty name still yields an empty part, which is dropped. Trailing dots are stripped, so "."
// becomes empty and disappears while ".." is kept. E.g. "\A\\B.\..\" gives A, B, "..".
std::vector<std::string> SplitComponents(std::string_view name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end]))
      ++end;
    std::string part(name.substr(start, end - start));
    if (part != "..") {
      while (!part.empty() && part.back() == '.')
        part.pop_back();
    }
    if (!part.empty()) parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// Resolves ".." by name for a name anchored at a drive root; surplus ones stay at the root.
std::vector<std::string> ConfineToRoot(const std::vector<std::string>& parts) {
  // E.g. A, "..", "..", B becomes just B, because the second ".." finds nothing to pop.
  std::vector<std::string> kept;
  for (const std::string& part : parts) {
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
    } else {
      kept.push_back(part);
    }
  }
  return kept;
}

}  // namespace

// The exact spelling is tried first with lstat, so a dangling symbolic link of that name still
// counts as existing. Otherwise every entry is scanned and the smallest byte-wise match wins,
// which makes the choice independent of directory order. A directory that cannot be read yields
// whatever matched before the error.
std::optional<std::string> FindEntryIgnoringCase(const std::filesystem::path& directory,
                                                 const std::string& name) {
  const std::filesystem::path dir = directory.empty() ? std::filesystem::path(".") : directory;
  struct stat st {};
  if (::lstat((dir / name).c_str(), &st) == 0) return name;

  std::optional<std::string> best;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (EqualIgnoringCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

// When the current directory cannot be read, "/" becomes the start directory.
DosPathMapper::DosPathMapper(EnvironmentLookup environment) : environment_(std::move(environment)) {
  std::error_code ec;
  start_directory_ = std::filesystem::current_path(ec);
  if (ec) start_directory_ = "/";
}

// The letter is uppercased first, so 'd' looks up VIRL_DRIVE_D. An unset or empty variable, or no
// lookup function at all, gives the start directory.
std::filesystem::path DosPathMapper::DriveRoot(char letter) const {
  const std::string variable = std::string("VIRL_DRIVE_") + AsciiUpper(letter);
  const std::optional<std::string> value = environment_ ? environment_(variable) : std::nullopt;
  if (!value || value->empty()) return start_directory_;
  const std::filesystem::path root(*value);
  return root.is_absolute() ? root : start_directory_ / root;
}

// A rooted name without a drive letter uses drive C. Unrooted names start from an empty path, so
// the result stays relative and the host resolves it against the current directory.
std::filesystem::path DosPathMapper::ToHost(std::string_view dos_name) const {
  std::optional<char> drive;
  if (dos_name.size() >= 2 && dos_name[1] == ':' && IsAsciiLetter(dos_name[0])) {
    drive = AsciiUpper(dos_name[0]);
    dos_name.remove_prefix(2);
  }
  const bool rooted = !dos_name.empty() && IsSeparator(dos_name.front());

  std::filesystem::path host;
  std::vector<std::string> parts = SplitComponents(dos_name);
  if (rooted) {
    host = DriveRoot(drive.value_or('C'));
    parts = ConfineToRoot(parts);
  }

  // Once a component is missing nothing below it can exist, so lookups stop there.
  bool parent_exists = true;
  for (const std::string& part : parts) {
    // Left for the host to resolve; after ConfineToRoot, only unrooted names can still contain
    // "..".
    if (part == "..") {
      host /= part;
      continue;
    }
    std::optional<std::string> entry;
    if (parent_exists) entry = FindEntryIgnoringCase(host, part);
    parent_exists = entry.has_value();
    host /= entry.value_or(part);
  }
  // An empty unrooted name such as "" or "X:" maps to the current directory.
  if (host.empty()) host = ".";
  return host;
}

}  // namespace virl
