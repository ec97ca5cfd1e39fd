// virl-dsz: the board's transfer driver. It reads the driver's command line ("port N speed S"
// then sx, sb, sz, rx, rc, rb or rz, options such as -k, and the names) and runs the matching
// lrzsz program on its own standard input and output, which are the caller's line (carried
// through a socket pair, so lrzsz's terminal handling cannot discard its last bytes). Its exit
// status is 0 only for a complete transfer: a file the other side skipped is a failure.
//
// Downloads name DOS paths, found as the board finds them. Uploads are received in a private
// scratch directory inside the current one (lrzsz's restricted mode: no paths, nothing
// overwritten); afterwards only the names on the command line are moved up into the current
// directory, under those names, never replacing a file. Anything else received is thrown away.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/rename_no_replace.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

volatile sig_atomic_t g_child = 0;

// A hang-up or termination of the driver ends its lrzsz program as well.
void PassSignal(int signal_number) {
  if (g_child > 0) kill(g_child, signal_number);
}

// Reads what `fd` has into `into`; false at its end (or when it fails).
bool ReadSome(int fd, std::string& into) {
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  return n < 0 && (errno == EAGAIN || errno == EINTR);
}

// Writes what it can of `from` to `fd`; false when `fd` takes nothing any more.
bool WriteSome(int fd, std::string& from) {
  const ssize_t n = write(fd, from.data(), from.size());
  if (n > 0) {
    from.erase(0, static_cast<std::size_t>(n));
    return true;
  }
  return n < 0 && (errno == EAGAIN || errno == EINTR);
}

// Carries bytes between the line (standard input and output) and lrzsz's end of a socket
// pair, and gathers lrzsz's error output, until lrzsz has closed both and everything it sent
// is on the line. lrzsz never gets the line itself: when it ends it drains and then flushes
// its terminal, and on the board's pseudo terminal that flush throws away what the board has
// not read yet - Zmodem's closing "OO", which the caller's program waits ten seconds for,
// three times, sending its ZFIN into the board's menus meanwhile.
std::string RelayLine(int program, int errors) {
  constexpr std::size_t kHeld = 65536;  // read no more from a side while this much waits
  const int in_flags = fcntl(STDIN_FILENO, F_GETFL);
  const int out_flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (in_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, in_flags | O_NONBLOCK);
  if (out_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, out_flags | O_NONBLOCK);
  fcntl(program, F_SETFL, fcntl(program, F_GETFL) | O_NONBLOCK);
  std::string said;
  std::string to_program;
  std::string to_line;
  bool line_in = true;    // the caller's bytes may still come
  bool line_out = true;   // the line still takes bytes
  bool program_open = true;
  bool errors_open = true;
  while (program_open || errors_open || (line_out && !to_line.empty())) {
    pollfd fds[4];
    nfds_t count = 0;
    int line_at = -1;
    int out_at = -1;
    int program_at = -1;
    int errors_at = -1;
    if (line_in && program_open && to_program.size() < kHeld) {
      line_at = static_cast<int>(count);
      fds[count++] = {STDIN_FILENO, POLLIN, 0};
    }
    if (line_out && !to_line.empty()) {
      out_at = static_cast<int>(count);
      fds[count++] = {STDOUT_FILENO, POLLOUT, 0};
    }
    if (program_open) {
      short events = to_line.size() < kHeld ? POLLIN : 0;
      if (!to_program.empty()) events |= POLLOUT;
      program_at = static_cast<int>(count);
      fds[count++] = {program, events, 0};
    }
    if (errors_open) {
      errors_at = static_cast<int>(count);
      fds[count++] = {errors, POLLIN, 0};
    }
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const auto ready = [&fds](int at, short events) {
      return at >= 0 && (fds[at].revents & (events | POLLHUP | POLLERR)) != 0;
    };
    if (ready(line_at, POLLIN) && !ReadSome(STDIN_FILENO, to_program)) line_in = false;
    if (ready(program_at, POLLOUT) && !to_program.empty() && !WriteSome(program, to_program))
      to_program.clear();
    if (ready(program_at, POLLIN) && !ReadSome(program, to_line)) {
      program_open = false;
      to_program.clear();
    }
    if (ready(out_at, POLLOUT) && !WriteSome(STDOUT_FILENO, to_line)) {
      line_out = false;  // the line is gone: nobody to tell
      to_line.clear();
    }
    if (ready(errors_at, POLLIN)) {
      if (!ReadSome(errors, said)) errors_open = false;
      if (said.size() > 65536) said.erase(0, said.size() - 4096);
    }
  }
  if (in_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, in_flags);
  if (out_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, out_flags);
  return said;
}

// Runs `argv` in `directory` on the line (through RelayLine), with its error output read
// back here, never onto the line. True when it ended with status 0 and said nothing of a
// skipped file.
bool RunLrzsz(const std::vector<std::string>& argv, const fs::path& directory) {
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) return false;
  int line[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0) {
    close(errors[0]);
    close(errors[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    for (const int fd : {errors[0], errors[1], line[0], line[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(line[1], STDIN_FILENO);
    dup2(line[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& word : argv)
      args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  g_child = pid;
  close(errors[1]);
  close(line[1]);
  const std::string said = RelayLine(line[0], errors[0]);
  close(line[0]);
  close(errors[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  g_child = 0;
  // VIRL_DSZ_LOG names a file that keeps what lrzsz said, for the sysop.
  if (const char* log = std::getenv("VIRL_DSZ_LOG"); log != nullptr && *log != '\0') {
    if (std::FILE* file = std::fopen(log, "a"); file != nullptr) {
      std::fprintf(file, "%s: status %d\n%s\n", argv[0].c_str(), status, said.c_str());
      std::fclose(file);
    }
  }
  const std::string lower = [&] {
    std::string text = said;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  }();
  const bool skipped = lower.find("skipped") != std::string::npos ||
                       lower.find("incomplete") != std::string::npos;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !skipped;
}

int Download(const std::string& verb, const std::vector<std::string>& words) {
  std::vector<std::string> argv{verb, "-b"};
  const virl::DosServices dos;
  bool any = false;
  for (const std::string& word : words) {
    if (word == "-k") {
      argv.push_back("-k");
      continue;
    }
    if (!word.empty() && word[0] == '-') continue;
    const fs::path path = dos.HostPath(word);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return kFailed;
    argv.push_back(path.string());
    any = true;
  }
  if (!any) return kUsage;
  return RunLrzsz(argv, {}) ? 0 : kFailed;
}

int Upload(const std::string& verb, const std::vector<std::string>& words) {
  std::vector<std::string> argv;
  std::set<std::string> approved;
  for (const std::string& word : words)
    if (!word.empty() && word[0] != '-') approved.insert(Upper(word));
  if (approved.empty()) return kUsage;
  for (const std::string& name : approved)
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..")
      return kUsage;
  // Xmodem carries no name: the one approved name is given to the receiver.
  if (verb == "rx") argv = {"rx", "-b", "-R", "-p", *approved.begin()};
  else if (verb == "rc") argv = {"rx", "-c", "-b", "-R", "-p", *approved.begin()};
  else if (verb == "rb") argv = {"rb", "-b", "-R", "-p", "-u"};
  else argv = {"rz", "-b", "-R", "-p", "-u"};

  char scratch_name[] = ".virl-dsz-XXXXXX";
  if (mkdtemp(scratch_name) == nullptr) return kFailed;
  const fs::path scratch = fs::absolute(scratch_name);
  bool complete = RunLrzsz(argv, scratch);
  std::error_code error;
  std::set<std::string> moved;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch, error)) {
    const std::string name = Upper(entry.path().filename().string());
    if (complete && approved.count(name) != 0 && moved.count(name) == 0 &&
        entry.is_regular_file(error) && !entry.is_symlink(error)) {
      if (virl::RenameNoReplace(entry.path(), fs::current_path() / name) == 0) {
        moved.insert(name);
        continue;
      }
      complete = false;
    }
  }
  fs::remove_all(scratch, error);
  return complete && !moved.empty() ? 0 : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  // "port N speed S": the line is already ours on standard input and output.
  if (words.size() < 5 || words[0] != "port" || words[2] != "speed") {
    std::fprintf(stderr, "usage: virl-dsz port N speed S sx|sb|sz|rx|rc|rb|rz [-k] names\n");
    return kUsage;
  }
  struct sigaction action {};
  action.sa_handler = PassSignal;
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A side of the relay that is gone shows as a failed write, not as the driver's death.
  signal(SIGPIPE, SIG_IGN);
  const std::string verb = words[4];
  const std::vector<std::string> rest(words.begin() + 5, words.end());
  if (verb == "sx" || verb == "sb" || verb == "sz") return Download(verb, rest);
  if (verb == "rx" || verb == "rc" || verb == "rb" || verb == "rz") return Upload(verb, rest);
  std::fprintf(stderr, "virl-dsz: unknown transfer %s\n", verb.c_str());
  return kUsage;
}
