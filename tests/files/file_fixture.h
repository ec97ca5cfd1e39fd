// A board with four file sections on the virtual modem and a scripted caller: Utilities,
// Text Files, Uploads (level 5) and Sysop Only (level 8), each in its own folder under
// FILES\, FILES.BBS in the board directory, the display files of the file system in MENUS\.
#pragma once

#include <utime.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_entry_codec.h"
#include "files/file_index_state.h"
#include "files/list_line.h"
#include "platform/dos_date.h"
#include "platform/dos_text_file.h"
#include "support/call_fixture.h"
#include "support/file_size_limit.h"
#include "support/local_time.h"
#include "terminal/clock.h"

namespace virl::testing {

// The date every test file carries: 5 March 1992.
inline std::time_t TestFileTime() {
  return LocalTime(1992, 3, 5, 10, 30, 0);
}

inline std::string IndexBytes(const std::vector<FileEntry>& entries) {
  std::string bytes;
  for (const FileEntry& entry : entries) {
    const FileEntryBytes record = EncodeFileEntry(entry);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

inline std::vector<FileEntry> IndexEntries(std::string_view bytes) {
  std::vector<FileEntry> entries;
  for (std::size_t at = 0; at + kFileEntrySize <= bytes.size(); at += kFileEntrySize) {
    entries.push_back(DecodeFileEntry(std::span<const std::uint8_t, kFileEntrySize>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, kFileEntrySize)));
  }
  return entries;
}

inline std::vector<std::string> Join(std::vector<std::string> first,
                                     const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Writes past a size fail as on a full disk.
using FileSizeLimit = DiskFullAt;

class FilesFixture : public CallFixture {
 protected:
  static constexpr std::uint8_t kUploads = 3;
  static constexpr std::uint8_t kPrivate = 4;

  void SetUp() override {
    CallFixture::SetUp();
    BoardConfig& config = board().config;
    config.main_path = "";
    config.file_level = 2;
    config.upload_level = 5;
    config.private_file_level = 8;
    config.file_sections = 4;
    config.upload_section = 3;
    config.private_file_section = 4;
    const char* names[] = {"Utilities", "Text Files", "Uploads", "Sysop Only"};
    const char* paths[] = {"FILES\\UTILS\\", "FILES\\TEXT\\", "FILES\\UPLOADS\\", "FILES\\SYSOP\\"};
    for (int n = 1; n <= 4; ++n) {
      config.file_section_names[n] = names[n - 1];
      config.file_section_paths[n] = paths[n - 1];
    }
    for (const char* folder : {"UTILS", "TEXT", "UPLOADS", "SYSOP"})
      directory().Write(std::string("FILES/") + folder + "/.keep", "");
    directory().Write("MENUS/FILEMENU.ASC", "THE FILE MENU SCREEN\r\n");
    directory().Write("MENUS/FILESECT.ASC", "THE SECTION TABLE\r\n");
    directory().Write("MENUS/SYSOP2.ASC", "THE FILE MAINTENANCE SCREEN\r\n");
    board().caller.name = "ADA LOVELACE";
    board().caller.logon_stamp = "12-12-26 16:0";
    board().caller.access_level = 5;
    board().caller.logged_on = true;
  }

  // A file in the board directory with the test date.
  void WriteFile(const std::string& relative, std::string_view bytes) {
    const std::filesystem::path path = directory().Write(relative, bytes);
    const utimbuf times{TestFileTime(), TestFileTime()};
    utime(path.c_str(), &times);
  }
  void WriteIndex(const std::vector<FileEntry>& entries) {
    directory().Write("FILES.BBS", IndexBytes(entries));
  }
  std::vector<FileEntry> Index() { return IndexEntries(directory().Read("FILES.BBS")); }
  void WriteList(const std::string& relative, const std::vector<std::string>& lines) {
    directory().Write(relative, JoinTextLines(lines));
  }
  std::vector<std::string> List(const std::string& relative) {
    return SplitTextLines(directory().Read(relative));
  }
  std::string Log() { return directory().Read("USERS/BOARDREC.BBS"); }
  // The list line of a test file.
  static std::string Line(std::string_view name, std::uint64_t bytes,
                          std::string_view description) {
    return ListLine(name, bytes, PackDosDateTime(TestFileTime()), description);
  }
  std::string_view Received() const { return caller_.received(); }
};

}  // namespace virl::testing
