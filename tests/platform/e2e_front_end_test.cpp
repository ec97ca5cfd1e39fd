// The curses front end on a real terminal: the probe program runs inside a private tmux
// server, keys are typed with send-keys and the screen is read back with capture-pane. Real
// time is unavoidable here; every wait polls the screen against a deadline.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

extern char** environ;

namespace virl {
namespace {

constexpr auto kPatience = std::chrono::seconds{10};
constexpr auto kPollInterval = std::chrono::milliseconds{20};

struct Outcome {
  int status = -1;  // exit status, -1 when the program could not run
  std::string output;
};

// Runs a program found on PATH with `args`, outside any tmux the tests themselves run in,
// and collects its standard output.
Outcome RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** var = environ; *var != nullptr; ++var) {
    if (std::strncmp(*var, "TMUX=", 5) != 0) envp.push_back(*var);
  }
  envp.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  Outcome outcome;
  if (spawned == 0) {
    char buffer[4096];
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

// A tmux server of the test's own, its socket in a scratch folder: gone with the test.
class Tmux {
 public:
  Tmux() : socket_((scratch_.path() / "tmux").string()) {}
  ~Tmux() { Run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  static bool Available() { return RunProgram({"tmux", "-V"}).status == 0; }

  Outcome Run(std::vector<std::string> args) const {
    // -u: the screen is read back as UTF-8 whatever the test's locale is.
    args.insert(args.begin(), {"tmux", "-u", "-S", socket_, "-f", "/dev/null"});
    return RunProgram(args);
  }

  // Starts the probe on a terminal of the given size and type; its exit status goes to a
  // file, as tmux does not always keep a dead pane's.
  bool StartProbe(int columns, int rows, const std::string& term) const {
    return Run({"new-session", "-d", "-s", "probe", "-x", std::to_string(columns), "-y",
                std::to_string(rows), "sh", "-c",
                R"(LC_ALL=C.UTF-8 TERM="$1" "$0"; echo $? > "$2")", VIRL_FRONT_END_PROBE, term,
                status_file()})
               .status == 0;
  }

  void SendKeys(std::vector<std::string> keys) const {
    keys.insert(keys.begin(), {"send-keys", "-t", "probe"});
    Run(keys);
  }
  void Type(const std::string& text) const { Run({"send-keys", "-t", "probe", "-l", text}); }
  void Resize(int columns, int rows) const {
    Run({"resize-window", "-t", "probe", "-x", std::to_string(columns), "-y",
         std::to_string(rows)});
  }

  // The screen as text, or with its colours as escape sequences.
  std::string Screen() const { return Run({"capture-pane", "-p", "-t", "probe"}).output; }
  std::string ColouredScreen() const {
    return Run({"capture-pane", "-p", "-e", "-t", "probe"}).output;
  }

  // Polls `read` until `holds` accepts what it gives or the patience runs out; returns the
  // last reading either way.
  static std::string WaitFor(const std::function<std::string()>& read,
                             const std::function<bool(const std::string&)>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      std::string seen = read();
      if (holds(seen) || std::chrono::steady_clock::now() > deadline) return seen;
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  // Whether `text` comes up on the screen in time.
  ::testing::AssertionResult Shows(const std::string& text) const {
    const std::string seen =
        WaitFor([this] { return Screen(); },
                [&text](const std::string& s) { return s.find(text) != std::string::npos; });
    if (seen.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the screen:\n"
                                         << seen;
  }
  // The probe's exit status and a line end, once it has exited.
  std::string WaitForExit() const {
    return WaitFor([this] { return scratch_.Read("probe-status"); },
                   [](const std::string& seen) { return seen.ends_with('\n'); });
  }

 private:
  std::string status_file() const { return (scratch_.path() / "probe-status").string(); }

  testing::ScratchDir scratch_;
  std::string socket_;
};

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

constexpr const char* kBoxTop = "╔══════════════╗";
constexpr const char* kBoxMiddle = "║ ░▒▓ éß½ ≡  * ║";

struct TerminalType {
  std::string term;
  std::string bright_yellow_on_blue;  // how tmux reports the box's colours
};

void PrintTo(const TerminalType& type, std::ostream* os) {
  *os << type.term;
}

class FrontEndOnTerminal : public ::testing::TestWithParam<TerminalType> {
 protected:
  void SetUp() override {
    if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  Tmux tmux_;
};

TEST_P(FrontEndOnTerminal, ShowsTheScreenAndDeliversTranslatedKeys) {
  ASSERT_TRUE(tmux_.StartProbe(80, 25, GetParam().term));
  ASSERT_TRUE(tmux_.Shows(kBoxMiddle));
  const std::string first = tmux_.Screen();
  EXPECT_TRUE(Contains(first, kBoxTop)) << first;
  EXPECT_TRUE(Contains(first, "VIRL console probe")) << first;
  EXPECT_TRUE(Contains(tmux_.ColouredScreen(), GetParam().bright_yellow_on_blue));

  // Alone, ESC is Esc (1B) once the escape delay has passed.
  tmux_.SendKeys({"Escape"});
  EXPECT_TRUE(tmux_.Shows("Keys:\n 1B:00\n"));

  // In one burst: ESC + letter is ALT; the board sees ASCII only for ordinary keys.
  tmux_.SendKeys({"F5", "M-c", "M-T", "Enter", "a", "C-q", "Up"});
  tmux_.Type("é═€x");
  const std::string keys = " 1B:00 00:3F 00:2E 00:14 0D:00 61:00 11:00 00:48 82:00 CD:00 78:00";
  EXPECT_TRUE(tmux_.Shows(keys));

  // A child program's output is painted over when the front end takes the terminal back.
  tmux_.SendKeys({"F2"});
  ASSERT_TRUE(tmux_.Shows("00:3C"));
  const std::string after_child = tmux_.Screen();
  EXPECT_FALSE(Contains(after_child, "child program was here")) << after_child;
  EXPECT_TRUE(Contains(after_child, kBoxTop)) << after_child;

  tmux_.SendKeys({"F10"});
  EXPECT_EQ(tmux_.WaitForExit(), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Colours, FrontEndOnTerminal,
                         ::testing::Values(TerminalType{"screen-256color", "\x1b[93m\x1b[44m"},
                                           TerminalType{"screen", "\x1b[1m\x1b[33m\x1b[44m"}),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("SixteenColours")
                                                  : std::string("EightColoursAndBold");
                         });

TEST(FrontEndOnSmallTerminal, ShowsWhatFitsAndRedrawsWhenTheTerminalGrows) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  ASSERT_TRUE(tmux.StartProbe(40, 10, "screen-256color"));
  tmux.SendKeys({"F5"});
  ASSERT_TRUE(tmux.Shows("00:3F"));
  const std::string small = tmux.Screen();
  EXPECT_TRUE(Contains(small, "VIRL console probe")) << small;
  EXPECT_FALSE(Contains(small, "F10 quits")) << small;

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.Shows("F10 quits"));
  const std::string grown = tmux.Screen();
  EXPECT_TRUE(Contains(grown, kBoxMiddle)) << grown;

  tmux.SendKeys({"F10"});
  EXPECT_EQ(tmux.WaitForExit(), "0\n");
}

}  // namespace
}  // namespace virl
