#include "platform/dos_exec.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace virl {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The last component of a DOS or host name.
std::string_view BaseName(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool IsCommandProcessorName(std::string_view name) {
  const std::string base = Upper(BaseName(name));
  return base == "COMMAND.COM" || base == "COMMAND";
}

// The host file of a DOS program name. A name without an extension is tried as DOS tries
// it (.COM, .EXE, .BAT), then as it stands, since host programs seldom have one.
DosResult<fs::path> FindProgram(const DosServices& dos, std::string_view name) {
  if (name.empty()) return DosResult<fs::path>::Failure(kExecNotFound);
  std::vector<std::string> candidates;
  if (BaseName(name).find('.') == std::string_view::npos) {
    for (const char* extension : {".COM", ".EXE", ".BAT"})
      candidates.push_back(std::string(name) + extension);
  }
  candidates.emplace_back(name);
  for (const std::string& candidate : candidates) {
    const fs::path host = dos.HostPath(candidate);
    std::error_code error;
    const fs::file_status status = fs::status(host, error);
    if (error || !fs::exists(status)) continue;
    if (fs::is_directory(status)) return DosResult<fs::path>::Failure(kExecAccessDenied);
    return fs::absolute(host, error);
  }
  return DosResult<fs::path>::Failure(kExecNotFound);
}

// Starts with "#!" or is an ELF image: execve runs it as it stands.
bool HostCanRun(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // execute-only: only the kernel may look inside
  char head[4] = {};
  const ssize_t got = read(fd, head, sizeof head);
  close(fd);
  if (got >= 2 && head[0] == '#' && head[1] == '!') return true;
  return got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

// A found program with its words: run directly when the host can, else read by /bin/sh as a
// script file (a batch file need not be executable, nor start with "#!").
DosResult<ExecPlan> PlanFile(const fs::path& file, const std::vector<std::string>& words) {
  ExecPlan plan;
  if (access(file.c_str(), X_OK) == 0 && HostCanRun(file)) {
    plan.file = file.string();
    plan.argv.push_back(plan.file);
  } else if (access(file.c_str(), R_OK) == 0) {
    plan.file = "/bin/sh";
    plan.argv = {"sh", file.string()};
  } else {
    return DosResult<ExecPlan>::Failure(kExecAccessDenied);
  }
  plan.argv.insert(plan.argv.end(), words.begin(), words.end());
  return plan;
}

// The sysop's interactive shell, started as a login shell ("-" before its name).
DosResult<ExecPlan> PlanLoginShell(const DosServices& dos) {
  std::string shell = dos.GetEnvironment("SHELL").value_or("");
  if (shell.empty()) shell = "/bin/sh";
  std::error_code error;
  if (!fs::is_regular_file(shell, error)) return DosResult<ExecPlan>::Failure(kExecNotFound);
  if (access(shell.c_str(), X_OK) != 0) return DosResult<ExecPlan>::Failure(kExecAccessDenied);
  ExecPlan plan;
  plan.file = shell;
  plan.argv = {"-" + fs::path(shell).filename().string()};
  plan.interactive_shell = true;
  return plan;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

DosResult<ExecPlan> PlanCommandProcessor(const DosServices& dos, std::string_view arguments) {
  // A command processor of the sysop's own: a host program that is not a DOS one.
  const std::string comspec = dos.GetEnvironment("COMSPEC").value_or("");
  if (!comspec.empty() && !IsCommandProcessorName(comspec)) {
    const fs::path host = comspec.front() == '/' ? fs::path(comspec) : dos.HostPath(comspec);
    std::error_code error;
    if (fs::is_regular_file(host, error) && access(host.c_str(), X_OK) == 0) {
      ExecPlan plan;
      plan.file = host.string();
      plan.argv.push_back(plan.file);
      const std::vector<std::string> words = SplitArguments(arguments);
      plan.argv.insert(plan.argv.end(), words.begin(), words.end());
      return plan;
    }
  }

  // The stand-in's own reading of "/C PROGRAM ARGS".
  std::vector<std::string> words = SplitArguments(arguments);
  if (!words.empty() && Upper(words.front()).starts_with("/C")) {
    std::string rest = words.front().substr(2);
    words.erase(words.begin());
    if (!rest.empty()) words.insert(words.begin(), rest);
  }
  if (words.empty() || IsCommandProcessorName(words.front())) return PlanLoginShell(dos);
  const DosResult<fs::path> program = FindProgram(dos, words.front());
  if (!program.ok()) return DosResult<ExecPlan>::Failure(program.error());
  words.erase(words.begin());
  return PlanFile(program.value(), words);
}

DosResult<ExecPlan> PlanDirectRun(const DosServices& dos, std::string_view program,
                                  std::string_view arguments) {
  const DosResult<fs::path> found = FindProgram(dos, program);
  if (!found.ok()) return DosResult<ExecPlan>::Failure(found.error());
  return PlanFile(found.value(), SplitArguments(arguments));
}

int ExecErrorFromErrno(int errno_value) {
  switch (errno_value) {
    case ENOENT:
    case ENOTDIR:
      return kExecNotFound;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return kExecNoMemory;
    default:
      return kExecAccessDenied;
  }
}

}  // namespace virl
