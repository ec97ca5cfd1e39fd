/*
 * Finds settings under which the board starts but cannot serve callers, one sentence per problem.
 * CheckSettings tests auto-answer, the time factor, the minimum speed, five directory prefixes
 * and, on a closed board, the user file. CheckConfigFile reads VIRL.CNF the way start-up does and
 * passes the result to CheckSettings. AutoAnswerRings replays the modem strings to learn what S0
 * will hold.
 */
#include "board/settings_check.h"

#include "board/config_reader.h"
#include "board/load_config.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace virl {
namespace {

// The fastest speed a modem's result code can report.
constexpr std::uint16_t kFastestConnect = 2400;
// A user file shorter than this many bytes counts as holding nobody.
constexpr std::uint64_t kUserRecordBytes = 152;

// Walks one command string: ATZ and AT&F bring the register back to 0, Sn=v sets register n.
void FollowCommands(std::string_view commands, std::optional<int>& s0) {
  // Upper-casing first lets at, s0=1 and &f match like their capitals.
  std::string text;
  for (const char c : commands)
    text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  bool in_command = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each AT opens a command and skips both letters; text before the first AT is ignored.
    if (text.compare(i, 2, "AT") == 0) {
      in_command = true;
      ++i;
      continue;
    }
    if (!in_command) continue;
    const char c = text[i];
    // A brace or carriage return closes the command, so later letters are not read until the next
    // AT.
    if (c == '{' || c == '\r') {
      in_command = false;
    } else if (c == 'Z' || (c == '&' && i + 1 < text.size() && text[i + 1] == 'F')) {
      s0 = 0;
    } else if (c == 'S') {
      std::size_t j = i + 1;
      int reg = 0;
      bool reg_digits = false;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        reg = reg * 10 + (text[j++] - '0');
        reg_digits = true;
      }
      // A bare S, or an Sn not followed by = such as S0?, changes nothing.
      if (!reg_digits || j >= text.size() || text[j] != '=') continue;
      ++j;
      int value = 0;
      // Reading stops once the value reaches 1000, so a long run of digits cannot overflow.
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && value < 1000)
        value = value * 10 + (text[j++] - '0');
      if (reg == 0) s0 = value;
      // Resumes after the value; the loop's ++i then lands on the next unread character.
      i = j - 1;
    }
  }
}

bool IsDirectory(const DosServices& dos, std::string_view prefix) {
  if (prefix.empty()) return true;  // the board directory itself
  std::error_code error;
  // The error_code overload does not throw, and a filesystem error counts as not a directory.
  return std::filesystem::is_directory(dos.HostPath(prefix), error);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

// Reset is followed before init, so an S0 set in init wins, and an ATZ in init puts it back to 0.
std::optional<int> AutoAnswerRings(std::string_view reset, std::string_view init) {
  std::optional<int> s0;
  FollowCommands(reset, s0);
  FollowCommands(init, s0);
  return s0;
}

std::vector<std::string> CheckSettings(const BoardConfig& config, const DosServices& dos) {
  std::vector<std::string> problems;

  // An answer string is enough on its own. Without one, S0 must end at 1 or more, and an S0
  // neither string sets counts as 0.
  if (config.modem_answer.empty() && AutoAnswerRings(config.modem_reset, config.modem_init)
                                             .value_or(0) <= 0) {
    problems.push_back(
        "MODMANS is empty and MODMSTR does not turn on auto-answer (S0=1): "
        "the modem never answers a call.");
  }
  if (config.time_factor <= 0) {
    problems.push_back("TFACTOR is " + std::to_string(config.time_factor) +
                       ": every caller has no minutes a day, so each call ends right after "
                       "the logon.");
  }
  if (config.min_baud > kFastestConnect) {
    problems.push_back("MINBAUD is " + std::to_string(config.min_baud) + ", above " +
                       std::to_string(kFastestConnect) +
                       ", the fastest connect a modem reports: every remote call is refused.");
  }

  const struct {
    std::string_view key;
    std::string_view prefix;
    std::string_view effect;
  } directories[] = {
      {"USERDRV", config.user_path.view(),
       "the first logon stops the board with a run-time error (the user file)"},
      {"MESSDRV", config.message_path.view(),
       "the first message written or mail check stops the board with a run-time error"},
      {"MENUDRV", config.menu_path.view(),
       "callers get a notice instead of every display file and menu"},
      {"BULLDRV", config.bulletin_path.view(), "no bulletin can be shown"},
      {"MAINDRV", config.main_path.view(),
       "the file sections, the doors and the transfers cannot work"},
  };
  // Each missing prefix gets its own line, in the table's order.
  for (const auto& directory : directories) {
    if (IsDirectory(dos, directory.prefix)) continue;
    problems.push_back(std::string(directory.key) + " is " + Quoted(directory.prefix) +
                       ", a directory that does not exist: " + std::string(directory.effect) +
                       ".");
  }

  // Skipped when the user directory is missing, since that is already reported above.
  if (!config.open_board && IsDirectory(dos, config.user_path.view())) {
    const DosResult<DosFileInfo> users = dos.FileInfo(config.user_path.str() + "USERIDS.BBS");
    // A file that is missing, unreadable or shorter than one record all mean nobody is on file.
    if (!users.ok() || users.value().size < kUserRecordBytes) {
      problems.push_back(
          "OPEN_BD is not TRUE and the user file holds nobody: no caller can log on "
          "(log on at the console with F5 to register the first users).");
    }
  }
  return problems;
}

std::vector<std::string> CheckConfigFile(const DosServices& dos) {
  const auto lines = dos.ReadTextFile(kConfigFileName);
  if (!lines.ok()) {
    return {std::string(kConfigFileName) +
            " cannot be read here: the board stops at once with \"" +
            std::string(kMissingConfigMessage) + "\"."};
  }
  ConfigReader reader;
  for (const std::string& line : lines.value())
    reader.ReadLine(line);
  // The reader's notices are dropped; only the checks' findings are returned.
  return CheckSettings(reader.config(), dos);
}

}  // namespace virl
