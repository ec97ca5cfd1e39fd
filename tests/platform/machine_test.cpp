/*
 * Tests a headless Machine. Local-screen output goes to the transcript as UTF-8, while video
 * memory keeps the CP437 bytes and the colour attributes. ScreenText renders video memory as text,
 * and both runtime errors and Halt end the process.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/dos_error.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

// The empty fixed environment keeps host variables out, and the scratch folder serves as the board
// directory.
MachineOptions Headless(const testing::ScratchDir& dir, std::FILE* transcript) {
  MachineOptions options;
  options.environment = FixedEnvironment({});
  options.board_directory = dir.path();
  options.transcript = transcript;
  return options;
}

std::string ReadAll(std::FILE* file) {
  // Writing leaves the file position at the end, so reading must start with a rewind.
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text.push_back(static_cast<char>(c));
  return text;
}

TEST(Machine, TheTranscriptCarriesTheLocalScreenAsUtf8AndIsFlushedBeforeSleeping) {
  testing::ScratchDir dir;
  std::FILE* transcript = std::tmpfile();
  ASSERT_NE(transcript, nullptr);
  SimulatedClock clock{DateTime{1992, 5, 9, 6, 12, 0, 0, 0}};
  MachineOptions options = Headless(dir, transcript);
  options.clock = &clock;
  Machine machine(options);
  machine.console().Write("\xC9\xCD\xBB \x1B[1;33mHi\x1B[0m\r\n");
  // The read below relies on the flush that the transcript gets before this pause.
  machine.Pause(milliseconds{500});
  EXPECT_EQ(ReadAll(transcript), "╔═╗ \x1B[1;33mHi\x1B[0m\r\n");
  EXPECT_EQ(machine.video().CharAt(0, 0), 0xC9);
  // Column 4 holds the 'H' that follows "╔═╗ " and was written under ESC[1;33m.
  EXPECT_EQ(machine.video().AttributeAt(0, 4), 0x0E);  // bright yellow on black
  std::fclose(transcript);
}

TEST(Machine, ScreenTextStopsAtTheLastRowInUse) {
  VideoMemory video;
  video.SetCell(0, 0, 'A', 7);
  video.SetCell(2, 3, 0xCD, 7);
  // Blank row 1 still gives an empty line, row 2 is padded with spaces up to column 3, trailing
  // blanks are dropped and no rows follow the last one used.
  EXPECT_EQ(ScreenText(video), "A\n\n   ═\n");
  EXPECT_EQ(ScreenText(VideoMemory{}), "");
}

TEST(MachineDeathTest, ARuntimeErrorIsReportedOnTheLocalScreenAndEndsWithItsNumber) {
  testing::ScratchDir dir;
  EXPECT_EXIT(
      {
        Machine machine(Headless(dir, stderr));
        OrDie(machine.dos().ReadTextFile("USERS\\MISSING.BBS"));
      },
      ::testing::ExitedWithCode(3), "Runtime error 3");
}

TEST(MachineDeathTest, HaltEndsTheLastTranscriptLine) {
  testing::ScratchDir dir;
  EXPECT_EXIT(
      {
        Machine machine(Headless(dir, stderr));
        machine.console().Write("NO LINE END");
        machine.Halt(0);
      },
      ::testing::ExitedWithCode(0), "^NO LINE END\n$");
}

}  // namespace
}  // namespace virl
