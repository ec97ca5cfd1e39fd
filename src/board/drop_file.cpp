/*
 * Builds the 13 DORINFO1.DEF lines from the caller record and the line state, then writes them to
 * the main directory. The caller's name is split at its first blank, the zip is cut off the city
 * line, and a sysop-level caller always gets 120 minutes.
 */
#include "board/drop_file.h"

#include "platform/dos_error.h"
#include "users/caller_state.h"

namespace virl {
namespace {

constexpr std::size_t kNameWidth = 26;
constexpr std::size_t kPlaceWidth = 30;
// The zip code and the blank before it, at the end of the city line.
constexpr std::size_t kZipWidth = 6;

std::string Cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

}  // namespace

std::vector<std::string> DropFileLines(const Board& board) {
  const CallerState& caller = board.caller;
  const std::string_view name = caller.name.view();
  const std::size_t blank = name.find(' ');
  // With no blank the first name is empty and the whole name becomes the last name, so "SYSOP"
  // gives "" and "SYSOP".
  const std::string first = blank == std::string_view::npos ? "" : Cut(name.substr(0, blank), kNameWidth);
  const std::string last =
      Cut(blank == std::string_view::npos ? name : name.substr(blank + 1), kNameWidth);
  const std::string_view place = caller.city_state_zip.view();
  // A place of six characters or fewer gives an empty city. "AUSTIN TX 78701" has 15 characters,
  // loses its last six and gives "AUSTIN TX".
  const std::string city =
      place.size() > kZipWidth ? Cut(place.substr(0, place.size() - kZipWidth), kPlaceWidth) : "";
  const std::string port =
      board.line.local_mode ? "COM0" : "COM" + std::to_string(board.config.com_port);
  const std::string minutes = caller.access_level >= kSysopLevel
                                  ? "120"
                                  : std::to_string(caller.minutes_left);
  return {
      "VIRL VERSION 4.0",
      first,
      last,
      port,
      std::to_string(board.line.connect_speed) + " BAUD,N,8,1",
      "0",
      first,
      last,
      city,
      std::to_string(caller.screen_type % 10),
      std::to_string(caller.access_level % 10),
      minutes,
      "-1",
  };
}

void WriteDropFile(Board& board) {
  const std::string file = std::string(board.config.main_path.view()) + "DORINFO1.DEF";
  CheckDos(board.machine.dos().WriteTextFile(file, DropFileLines(board)));
}

}  // namespace virl
