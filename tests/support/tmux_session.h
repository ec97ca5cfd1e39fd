// A program on a real terminal: it runs inside a private tmux server, keys are typed with
// send-keys and the screen is read back with capture-pane. Real time is unavoidable here;
// every wait polls the screen against a deadline.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace virl::testing {

struct ProgramOutcome {
  int status = -1;  // exit status, -1 when the program could not run
  std::string output;
};

// Runs a program found on PATH with `args`, outside any tmux the tests themselves run in,
// and collects its standard output.
ProgramOutcome RunProgram(const std::vector<std::string>& args);

// A tmux server of the test's own, its socket in a scratch folder: gone with the test.
class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool Available();

  ProgramOutcome Run(std::vector<std::string> args) const;

  // Starts `program` with `args` in `directory` on a terminal of the given size and type,
  // with `environment` ("NAME=value") added. Its exit status goes to a file, as tmux does
  // not always keep a dead pane's.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& directory, const std::vector<std::string>& environment, int columns,
             int rows, const std::string& term) const;

  void SendKeys(std::vector<std::string> keys) const;
  void Type(const std::string& text) const;
  void Resize(int columns, int rows) const;

  // The screen as text, or with its colours as escape sequences.
  std::string Screen() const;
  std::string ColouredScreen() const;

  // Polls `read` until `holds` accepts what it gives or the patience runs out; returns the
  // last reading either way.
  static std::string WaitFor(const std::function<std::string()>& read,
                             const std::function<bool(const std::string&)>& holds);
  // Whether `text` comes up on the screen in time.
  ::testing::AssertionResult Shows(const std::string& text) const;
  // The program's exit status and a line end, once it has exited.
  std::string WaitForExit() const;

 private:
  std::string status_file() const;

  ScratchDir scratch_;
  std::string socket_;
};

}  // namespace virl::testing
