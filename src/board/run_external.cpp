#include "board/run_external.h"

#include "board/child_relay.h"
#include "line/serial_port.h"
#include "platform/dos_exec.h"

namespace virl {

// The board takes over no interrupt vectors besides the serial port's, which stays hooked:
// there is nothing to hand back to DOS around the program.
int RunExternal(Board& board, std::string_view arguments, bool set_up_line) {
  const DosResult<ExecPlan> plan = PlanCommandProcessor(board.machine.dos(), arguments);
  const int error = plan.ok() ? RunChildForCall(board, plan.value()).dos_error : plan.error();
  if (set_up_line && board.serial.open) {
    SetLineParameters(board, board.config.com_port, board.line.connect_speed, 'N', 8, 1);
  }
  return error;
}

int RunProgramDirectly(Board& board, std::string_view program, std::string_view arguments,
                       int& exit_status) {
  exit_status = 0;
  const DosResult<ExecPlan> plan = PlanDirectRun(board.machine.dos(), program, arguments);
  if (!plan.ok()) return plan.error();
  const ChildOutcome outcome = RunChildForCall(board, plan.value());
  if (outcome.dos_error == kExecStarted) exit_status = outcome.exit_status;
  return outcome.dos_error;
}

}  // namespace virl
