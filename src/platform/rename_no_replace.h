// DOS rename: never replaces an existing target.
#pragma once

#include <filesystem>

namespace virl {

// Renames or moves `from` to `to`; a DOS error number: 2 or 3 when `from` is missing,
// 5 when `to` exists, 17 across file systems. Uses renameat2(RENAME_NOREPLACE), and where the
// file system does not support it a hard link and unlink, which fail on an existing target
// as well.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

namespace detail {
// The fallback on its own, so that it can be exercised on file systems that do not need it.
// Where hard links are refused too (FAT, directories), it checks the target and renames; only
// that last path has a window in which another process could create the target.
int RenameNoReplaceByLink(const std::filesystem::path& from, const std::filesystem::path& to);
}  // namespace detail

}  // namespace virl
