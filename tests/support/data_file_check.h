// Whether the board's data files on disk are whole and agree with each other, as they must
// after any call however it ended: USERIDS.BBS of whole 152-byte records, each its own
// number; MESSAGES.BBS of whole headers whose live messages all have their texts; FILES.BBS
// and every section list naming the same files, each file in its section's directory; no
// scratch file of a rewrite left behind. Read straight from the disk through the board's
// own codecs, so it sees what a board starting now would load.
#pragma once

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/board.h"
#include "files/file_entry_codec.h"
#include "files/file_index.h"
#include "files/file_sections.h"
#include "messages/message_index_file.h"
#include "messages/message_names.h"
#include "platform/dos_text_file.h"
#include "support/message_file_bytes.h"
#include "support/user_file_bytes.h"
#include "users/user_record.h"

namespace virl::testing {

namespace data_file_check {

inline std::string ReadHost(const std::filesystem::path& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb"); file != nullptr) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

inline std::string Trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace data_file_check

// What a check asks beyond every file being whole and every live message having its text.
struct DataFileRules {
  // The index and the lists name the same files and every listed file is in its directory.
  // A board killed in the middle of file maintenance may leave them apart.
  bool files_agree = true;
  // No scratch file of a rewrite is left; one killed mid-rewrite stays until the next rewrite
  // of the same file removes it.
  bool no_scratch_files = true;
};

// What is wrong with the data files, one line per fault; empty when all is well.
inline std::vector<std::string> DataFileFaults(Board& board, DataFileRules rules = {}) {
  using data_file_check::ReadHost;
  std::vector<std::string> faults;
  const DosServices& dos = board.machine.dos();
  std::set<std::filesystem::path> folders;

  // The users: whole records, each knowing its own number.
  const std::filesystem::path users_path = dos.HostPath(board.config.user_path.str() + "USERIDS.BBS");
  folders.insert(users_path.parent_path());
  const std::string users = ReadHost(users_path);
  if (users.size() % kUserRecordSize != 0)
    faults.push_back("USERIDS.BBS is " + std::to_string(users.size()) + " bytes");
  const std::vector<UserRecord> records = UserRecordsIn(users);
  for (std::size_t n = 1; n <= records.size(); ++n) {
    const UserRecord& r = records[n - 1];
    if (r.name.empty() || r.record_number != static_cast<std::int16_t>(n) || r.active > 1)
      faults.push_back("user record " + std::to_string(n) + " is not whole: '" + r.name.str() +
                       "' number " + std::to_string(r.record_number));
  }

  // The messages: whole headers, unique numbers, every live one with its text.
  const std::filesystem::path index_path = dos.HostPath(MessageIndexName(board));
  folders.insert(index_path.parent_path());
  const std::string index = ReadHost(index_path);
  if (index.size() % kMessageHeaderSize != 0)
    faults.push_back("MESSAGES.BBS is " + std::to_string(index.size()) + " bytes");
  std::set<int> numbers;
  for (const MessageHeader& h : MessagesIn(index)) {
    if (!numbers.insert(h.number).second)
      faults.push_back("message " + std::to_string(h.number) + " is in the index twice");
    if (h.deleted == 0 &&
        !std::filesystem::exists(dos.HostPath(MessageTextName(board, h.number))))
      faults.push_back("message " + std::to_string(h.number) + " has no text");
  }
  if (std::filesystem::exists(index_path.parent_path() / "MESSAGES.NEW"))
    faults.push_back("MESSAGES.NEW left behind");

  // The files: the index and the lists name the same files, each in its section.
  const std::filesystem::path files_path = dos.HostPath(FileIndexName(board));
  folders.insert(files_path.parent_path());
  const std::string files = ReadHost(files_path);
  if (files.size() % kFileEntrySize != 0)
    faults.push_back("FILES.BBS is " + std::to_string(files.size()) + " bytes");
  std::set<std::pair<int, std::string>> indexed;
  for (std::size_t at = 0; at + kFileEntrySize <= files.size(); at += kFileEntrySize) {
    const FileEntry entry = DecodeFileEntry(std::span<const std::uint8_t, kFileEntrySize>(
        reinterpret_cast<const std::uint8_t*>(files.data()) + at, kFileEntrySize));
    if (!indexed.emplace(entry.section, entry.name.str()).second)
      faults.push_back(entry.name.str() + " is indexed twice in section " +
                       std::to_string(entry.section));
  }
  std::set<std::pair<int, std::string>> listed;
  for (int n = 1; n <= SectionCount(board.config); ++n) {
    const std::filesystem::path list_path = dos.HostPath(SectionListPath(board.config, n));
    folders.insert(list_path.parent_path());
    if (!std::filesystem::exists(list_path)) continue;
    const std::vector<std::string> lines = SplitTextLines(ReadHost(list_path));
    const std::string section = std::to_string(n);
    if (lines.size() < 4) faults.push_back("list " + section + " has no header");
    for (std::size_t i = 4; i < lines.size(); ++i) {
      const std::string name = data_file_check::Trimmed(std::string_view(lines[i]).substr(0, 12));
      if (name.empty()) continue;
      if (!listed.emplace(n, name).second)
        faults.push_back(name + " is listed twice in section " + section);
      if (rules.files_agree && !std::filesystem::exists(list_path.parent_path() / name))
        faults.push_back(name + " is listed in section " + section + " but not in its directory");
    }
  }
  for (const auto& [section, name] : indexed) {
    if (!rules.files_agree) break;
    if (!listed.contains({section, name}))
      faults.push_back(name + " is indexed in section " + std::to_string(section) +
                       " but not in its list");
  }
  for (const auto& [section, name] : listed) {
    if (!rules.files_agree) break;
    if (!indexed.contains({section, name}))
      faults.push_back(name + " is listed in section " + std::to_string(section) +
                       " but not indexed there");
  }

  // No rewrite left its scratch file.
  for (const std::filesystem::path& folder : folders) {
    if (!rules.no_scratch_files) break;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with('.') && name != ".keep")
        faults.push_back("scratch file " + name + " left in " + folder.filename().string());
    }
  }
  return faults;
}

}  // namespace virl::testing
