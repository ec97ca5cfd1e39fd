#include "support/line_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace virl::testing {

pid_t StartOnLine(const std::vector<std::string>& argv, int in, int out,
                  const std::filesystem::path& directory, bool keep_stderr,
                  std::initializer_list<int> close_in_child) {
  // Built before the fork: the child only calls what is safe after it.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The test may ignore SIGPIPE; a program at the end of a line must not inherit that.
  signal(SIGPIPE, SIG_DFL);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  if (!keep_stderr) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
  }
  for (const int fd : close_in_child)
    if (fd > STDERR_FILENO) close(fd);
  if (chdir(directory.c_str()) != 0) _exit(126);
  execvp(args[0], args.data());
  _exit(127);
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace virl::testing
