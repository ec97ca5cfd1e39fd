// How an argument line of the board becomes a host program to start. The command processor
// is the one COMSPEC names when that is a host program; otherwise the stand-in reads
// "/C PROGRAM ARGS" itself: PROGRAM is found like any DOS file name and run directly when it
// is a host executable, through /bin/sh as a file when it is a script; "/C COMMAND.COM" is
// the sysop's own login shell. A program can also be run directly with its argument line.
// Arguments are always separate words split at blanks: no line ever passes through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_services.h"

namespace virl {

// The error codes of the DOS program-execution service.
inline constexpr int kExecStarted = 0;
inline constexpr int kExecNotFound = 2;
inline constexpr int kExecAccessDenied = 5;
inline constexpr int kExecNoMemory = 8;

struct ExecPlan {
  std::string file;               // the host file handed to execve
  std::vector<std::string> argv;  // argv[0] first
  bool interactive_shell = false;  // the sysop's shell: it needs the terminal's job control
};

// The fields of an argument line between blanks; empty fields are dropped.
std::vector<std::string> SplitArguments(std::string_view line);

// The command processor run with `arguments` ("/C DOOR3.BAT REMOTE "): 2 when the program
// named is missing, 5 when it cannot be run.
DosResult<ExecPlan> PlanCommandProcessor(const DosServices& dos, std::string_view arguments);

// `program` (a DOS file name) run directly with `arguments` split at blanks.
DosResult<ExecPlan> PlanDirectRun(const DosServices& dos, std::string_view program,
                                  std::string_view arguments);

// The DOS error code for an errno from fork or execve.
int ExecErrorFromErrno(int errno_value);

}  // namespace virl
