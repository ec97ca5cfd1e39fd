/*
 * Describes the transfer protocols, estimates transfer time, and runs DSZ.COM with port, speed and
 * protocol arguments in a chosen directory. The working directory and the line settings are
 * restored afterwards.
 */
#include <array>
#include <filesystem>
#include <system_error>

#include "board/child_relay.h"
#include "files/transfers.h"
#include "line/serial_port.h"
#include "platform/dos_exec.h"

namespace virl {
namespace {

// Entry 0 is blank and is what ProtocolFor returns for out-of-range numbers, so indexes 1 to
// kProtocolCount match the menu keys.
constexpr std::array<Protocol, kProtocolCount + 1> kProtocols = {{
    {"", "", "", ""},
    {"1 : Xmodem Checksum", "XMODEM CHK", " sx ", " rx "},
    {"2 : Xmodem CRC", "XMODEM CRC", " sx ", " rc "},
    {"3 : Xmodem 1K", "XMODEM 1K", " sx -k ", " rc "},
    {"4 : Ymodem *", "YMODEM", " sb -k ", " rb -k "},
    {"5 : Zmodem *", "ZMODEM", " sz ", " rz "},
}};

// Any status DOS could not have reported for a normal end.
constexpr int kDriverNotRun = 0x100;

// The program (or the script the shell reads) named from the root, so it is still found
// from another directory.
void AnchorProgram(ExecPlan& plan) {
  std::error_code error;
  const auto anchor = [&](std::string& name) {
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (!error) name = absolute.string();
  };
  // Under sh, the script in argv[1] is anchored rather than the shell. Otherwise the program is
  // anchored only when argv[0] repeats it, and both are kept equal.
  if (plan.argv.size() > 1 && plan.argv[0] == "sh") {
    anchor(plan.argv[1]);
  } else if (!plan.argv.empty() && plan.argv[0] == plan.file) {
    anchor(plan.file);
    plan.argv[0] = plan.file;
  }
}

}  // namespace

const Protocol& ProtocolFor(int number) {
  return kProtocols[static_cast<std::size_t>(number >= 1 && number <= kProtocolCount ? number : 0)];
}

double EstimateTransferMinutes(Board& board, std::string_view file) {
  // Local mode overwrites the stored connect speed with 2400, which DriverCommandLine then also
  // uses.
  if (board.line.local_mode) board.line.connect_speed = 2400;
  const DosResult<DosFileInfo> info = board.machine.dos().FileInfo(file);
  const auto size = static_cast<std::uint32_t>(info.ok() ? info.value().size : 0);
  const double kb = size / 1024.0;
  const double speed = board.line.connect_speed == 0 ? 2400.0 : board.line.connect_speed;
  // For 100 K at 2400: 429.2 + 25 + 100 = 554.2, divided by 60 gives about 9.2 minutes. A file
  // that cannot be found estimates 0.
  double minutes = (kb * 10300.0 / speed + kb / 4.0 + kb) / 60.0;
  // Protocols 2 and 3, the Xmodem CRC and 1K entries of the table, get 10% more.
  if (board.file_section.protocol == 2 || board.file_section.protocol == 3) minutes *= 1.1;
  return minutes;
}

std::string DriverCommandLine(const Board& board, std::string_view arguments) {
  return "port " + std::to_string(board.config.com_port) + " speed " +
         std::to_string(board.line.connect_speed) + std::string(arguments);
}

// The driver is found before the directory changes, so a relative main directory still
// names it; the board's own directory is restored whatever happens.
int RunProtocolDriver(Board& board, std::string_view arguments, std::string_view directory) {
  DosServices& dos = board.machine.dos();
  int status = kDriverNotRun;
  DosResult<ExecPlan> plan = PlanDirectRun(
      dos, board.config.main_path.str() + "DSZ.COM", DriverCommandLine(board, arguments));
  if (plan.ok()) {
    std::error_code error;
    AnchorProgram(plan.value());
    const std::filesystem::path home = std::filesystem::current_path(error);
    // An empty directory runs the driver where the board already is. If the current directory
    // cannot be read, a non-empty directory is not entered and the driver does not run.
    bool entered = directory.empty();
    if (!entered && !error) {
      std::string name(directory);
      // A trailing slash is dropped, except from a one-character name such as a bare root.
      if (name.size() > 1 && (name.back() == '\\' || name.back() == '/')) name.pop_back();
      entered = dos.ChangeDirectory(name) == kDosOk;
    }
    if (entered) {
      const ChildOutcome outcome = RunChildForCall(board, plan.value(), true);
      if (outcome.dos_error == kExecStarted) status = outcome.exit_status;
    }
    if (!directory.empty() && !error) std::filesystem::current_path(home, error);
  }
  // The line is set up again after every attempt while the port is open, even when the driver
  // never started.
  if (board.serial.open)
    SetLineParameters(board, board.config.com_port, board.line.connect_speed, 'N', 8, 1);
  return status;
}

}  // namespace virl
