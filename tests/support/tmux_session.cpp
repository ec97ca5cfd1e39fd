/*
 * Runs tmux commands against a server private to one test, through RunProgram, which spawns a
 * program from PATH and collects its standard output and exit status. TmuxSession prefixes each
 * command with its socket in the scratch folder and an empty configuration. Start launches the
 * program under a shell wrapper that writes its exit status to a file. The screen and that file
 * are then read by polling in WaitFor until a condition holds or ten seconds pass. Start has to
 * come before SendKeys, Type, Screen and the waits, which all address the session named probe, and
 * the destructor kills the server.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

// The test's environment, copied below to build the child's.
extern char** environ;

namespace virl::testing {
namespace {

// Real-time patience for every WaitFor loop, with 20 ms sleeps between readings: about 500
// readings before a wait gives up.
constexpr auto kPatience = std::chrono::seconds{10};
constexpr auto kPollInterval = std::chrono::milliseconds{20};

}  // namespace

ProgramOutcome RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // Every variable but TMUX is passed on, so the child does not see a tmux the tests themselves
  // run in.
  for (char** var = environ; *var != nullptr; ++var) {
    if (std::strncmp(*var, "TMUX=", 5) != 0) envp.push_back(*var);
  }
  envp.push_back(nullptr);

  int pipe_fds[2];
  // O_CLOEXEC keeps both pipe ends out of the child except the write end dup2'd onto its stdout;
  // on failure the default outcome, status -1, comes back.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must close here, or the read loop below would never see end
  // of file.
  close(pipe_fds[1]);
  ProgramOutcome outcome;
  if (spawned == 0) {
    char buffer[4096];
    // Reads until the child closes its stdout, then reaps it; a child ended by a signal, or one
    // that never spawned, leaves status at -1.
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
      outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    int wait_status = 0;
    if (waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
      outcome.status = WEXITSTATUS(wait_status);
    }
  }
  close(pipe_fds[0]);
  return outcome;
}

TmuxSession::TmuxSession() : socket_((scratch_.path() / "tmux").string()) {}

TmuxSession::~TmuxSession() {
  // Ends the private server and any program still running in it.
  Run({"kill-server"});
}

bool TmuxSession::Available() {
  // Exit status 0 from tmux -V means the binary is on PATH and runs.
  return RunProgram({"tmux", "-V"}).status == 0;
}

ProgramOutcome TmuxSession::Run(std::vector<std::string> args) const {
  // -u: the screen is read back as UTF-8 whatever the test's locale is.
  args.insert(args.begin(), {"tmux", "-u", "-S", socket_, "-f", "/dev/null"});
  return RunProgram(args);
}

bool TmuxSession::Start(const std::string& program, const std::vector<std::string>& args,
                        const std::string& directory, const std::vector<std::string>& environment,
                        int columns, int rows, const std::string& term) const {
  // Every value reaches the shell as an argument, so nothing in it is parsed.
  std::vector<std::string> command = {"new-session", "-d",
                                      "-s",          "probe",
                                      "-x",          std::to_string(columns),
                                      "-y",          std::to_string(rows),
                                      "env",         "LC_ALL=C.UTF-8",
                                      "TERM=" + term};
  command.insert(command.end(), environment.begin(), environment.end());
  // The script gets the directory as $0 and the status file as $1, shifts that off, runs program
  // with its args as "$@", then writes the exit status and a newline to the file; a failed cd
  // exits with 1 and writes no status.
  command.insert(command.end(),
                 {"sh", "-c", R"(cd "$0" || exit 1; s="$1"; shift; "$@"; echo $? > "$s")",
                  directory, status_file(), program});
  command.insert(command.end(), args.begin(), args.end());
  return Run(command).status == 0;
}

void TmuxSession::SendKeys(std::vector<std::string> keys) const {
  keys.insert(keys.begin(), {"send-keys", "-t", "probe"});
  Run(keys);
}

void TmuxSession::Type(const std::string& text) const {
  // -l sends the text literally, so words such as Enter are typed as letters rather than taken as
  // key names.
  Run({"send-keys", "-t", "probe", "-l", text});
}

void TmuxSession::Resize(int columns, int rows) const {
  Run({"resize-window", "-t", "probe", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::Screen() const {
  // The visible pane as plain lines; -e below keeps colours and attributes as escape sequences.
  return Run({"capture-pane", "-p", "-t", "probe"}).output;
}

std::string TmuxSession::ColouredScreen() const {
  return Run({"capture-pane", "-p", "-e", "-t", "probe"}).output;
}

std::string TmuxSession::WaitFor(const std::function<std::string()>& read,
                                 const std::function<bool(const std::string&)>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    std::string seen = read();
    // The deadline is checked after each reading, so a call always gets at least one reading, and
    // the last one is returned whether or not it holds.
    if (holds(seen) || std::chrono::steady_clock::now() > deadline) return seen;
    std::this_thread::sleep_for(kPollInterval);
  }
}

::testing::AssertionResult TmuxSession::Shows(const std::string& text) const {
  const std::string seen =
      WaitFor([this] { return Screen(); },
              [&text](const std::string& s) { return s.find(text) != std::string::npos; });
  // WaitFor returns its last reading either way, so the match is tested again to tell success from
  // running out of time.
  if (seen.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the screen:\n" << seen;
}

std::string TmuxSession::WaitForExit() const {
  // The newline from the shell's echo marks the status as complete; a reading without it keeps the
  // wait going.
  return WaitFor([this] { return scratch_.Read("probe-status"); },
                 [](const std::string& seen) { return seen.ends_with('\n'); });
}

std::string TmuxSession::status_file() const {
  return (scratch_.path() / "probe-status").string();
}

}  // namespace virl::testing
