// The sample door: a number-guessing game. It reads DORINFO1.DEF from the directory it is
// started in (or the file or directory given as its argument), greets the caller by name,
// keeps to the minutes he has left, talks on standard input and output with CR LF line ends,
// and ends when its input closes. Set VIRL_DOOR_SEED to a number for a repeatable game.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

struct DropFile {
  std::string name;  // "FIRST LAST", or the one word
  int minutes = 0;
};

std::optional<DropFile> ReadDropFile(const std::filesystem::path& given) {
  std::filesystem::path path = given;
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) path /= "DORINFO1.DEF";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.size() < 12) return std::nullopt;
  DropFile drop;
  drop.name = lines[1].empty() ? lines[2] : lines[1] + " " + lines[2];
  drop.minutes = std::atoi(lines[11].c_str());
  return drop;
}

class Terminal {
 public:
  explicit Terminal(SteadyClock::time_point deadline) : deadline_(deadline) {}

  void Say(const std::string& text) const {
    std::size_t at = 0;
    while (at < text.size()) {
      const ssize_t put = write(STDOUT_FILENO, text.data() + at, text.size() - at);
      if (put <= 0) return;
      at += static_cast<std::size_t>(put);
    }
  }
  void SayLine(const std::string& text) const { Say(text + "\r\n"); }

  // A line typed with echo; nothing once the input closed or the time ran out.
  std::optional<std::string> ReadLine(std::size_t longest) {
    std::string line;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline_ - SteadyClock::now());
      if (left.count() <= 0) {
        timed_out_ = true;
        return std::nullopt;
      }
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(std::min<long long>(left.count(), 60000))) <= 0) continue;
      char c = 0;
      if (read(STDIN_FILENO, &c, 1) != 1) return std::nullopt;
      if (c == '\r' || c == '\n') {
        if (c == '\n' && line.empty() && last_was_cr_) continue;  // the LF of a CR LF
        last_was_cr_ = c == '\r';
        SayLine("");
        return line;
      }
      last_was_cr_ = false;
      if ((c == 8 || c == 127) && !line.empty()) {
        line.pop_back();
        Say("\b \b");
      } else if (c >= 32 && c < 127 && line.size() < longest) {
        line += c;
        Say(std::string(1, c));
      }
    }
  }
  bool timed_out() const { return timed_out_; }

 private:
  SteadyClock::time_point deadline_;
  bool timed_out_ = false;
  bool last_was_cr_ = false;
};

unsigned Seed() {
  if (const char* seed = std::getenv("VIRL_DOOR_SEED")) return static_cast<unsigned>(std::atoi(seed));
  return std::random_device{}();
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<DropFile> drop = ReadDropFile(argc > 1 ? argv[1] : ".");
  const auto minutes = drop ? std::max(drop->minutes, 0) : 0;
  Terminal terminal(SteadyClock::now() + std::chrono::minutes(minutes));
  if (!drop) {
    terminal.SayLine("Guess-A-Number: no DORINFO1.DEF here, so no game today.");
    return 1;
  }
  terminal.SayLine("");
  terminal.SayLine("*** Guess-A-Number ***");
  terminal.SayLine("Hello, " + drop->name + "!  You have " + std::to_string(minutes) +
                   " minutes to play.");
  std::mt19937 random(Seed());
  for (;;) {
    const int secret = std::uniform_int_distribution<int>(1, 100)(random);
    terminal.SayLine("I am thinking of a number from 1 to 100.");
    int tries = 0;
    for (;;) {
      terminal.Say("Your guess (Q quits): ");
      const std::optional<std::string> answer = terminal.ReadLine(3);
      if (!answer) {
        if (terminal.timed_out()) terminal.SayLine("Your time is up.  Back to the board...");
        return 0;
      }
      if (!answer->empty() && (answer->front() == 'Q' || answer->front() == 'q')) {
        terminal.SayLine("Thanks for playing, " + drop->name + ".  Back to the board...");
        return 0;
      }
      const int guess = std::atoi(answer->c_str());
      if (guess < 1 || guess > 100) continue;
      ++tries;
      if (guess < secret) {
        terminal.SayLine("Higher!");
      } else if (guess > secret) {
        terminal.SayLine("Lower!");
      } else {
        terminal.SayLine("Right!  " + std::to_string(secret) + " it was, in " +
                         std::to_string(tries) + (tries == 1 ? " guess." : " guesses."));
        break;
      }
    }
  }
}
