// virl-dsz: the board's transfer driver. It reads the driver's command line ("port N speed S"
// then sx, sb, sz, rx, rc, rb or rz, options such as -k, and the names) and runs the matching
// lrzsz program on its own standard input and output, which are the caller's line. Its exit
// status is 0 only for a complete transfer: a file the other side skipped is a failure.
//
// Downloads name DOS paths, found as the board finds them. Uploads are received in a private
// scratch directory inside the current one (lrzsz's restricted mode: no paths, nothing
// overwritten); afterwards only the names on the command line are moved up into the current
// directory, under those names, never replacing a file. Anything else received is thrown away.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

// Runs `argv` in `directory` with its error output read back here, never onto the line.
// True when it ended with status 0 and said nothing of a skipped file.
bool RunLrzsz(const std::vector<std::string>& argv, const fs::path& directory) {
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(errors[1], STDERR_FILENO);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& word : argv)
      args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  g_child = pid;
  close(errors[1]);
  std::string said;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(errors[0], buffer, sizeof buffer);
    if (n > 0) {
      said.append(buffer, static_cast<std::size_t>(n));
      if (said.size() > 65536) said.erase(0, said.size() - 4096);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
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
  const std::string verb = words[4];
  const std::vector<std::string> rest(words.begin() + 5, words.end());
  if (verb == "sx" || verb == "sb" || verb == "sz") return Download(verb, rest);
  if (verb == "rx" || verb == "rc" || verb == "rb" || verb == "rz") return Upload(verb, rest);
  std::fprintf(stderr, "virl-dsz: unknown transfer %s\n", verb.c_str());
  return kUsage;
}
