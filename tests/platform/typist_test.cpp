#include "platform/typist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/waiter.h"

namespace virl {
namespace {

// A paste at the sysop's terminal: the keys reach the BIOS buffer one key interval apart, in
// order, and none is lost to the full buffer.
TEST(Typist, APasteReachesTheBufferAKeyAtATime) {
  SimulatedClock clock{DateTime{}};
  Waiter waiter{clock};
  BiosKeyboard keyboard;
  Typist typist{clock, keyboard};
  waiter.Attach(typist);
  const Instant start = clock.Now();
  const std::string paste = "Carol Sysop, with more than fifteen keys\r";
  typist.Type({0, scan::F(5)});
  for (const char ch : paste)
    typist.Type({static_cast<std::uint8_t>(ch), 0});
  EXPECT_EQ(keyboard.Count(), 1) << "the first key at once";
  std::string got;
  std::vector<Duration> at;
  const auto read = [&] {
    while (keyboard.KeyWaiting()) {
      got.push_back(static_cast<char>(keyboard.ReadByte()));
      at.push_back(clock.Now() - start);
    }
  };
  read();
  EXPECT_TRUE(waiter.WaitFor(seconds{5}, [&] {
    read();
    return typist.pending() == 0 && !keyboard.KeyWaiting();
  }));
  ASSERT_EQ(got, std::string("\0\x3F", 2) + paste);
  // The NUL and scan code of F5 are one key; each further key one interval later.
  for (std::size_t i = 2; i < at.size(); ++i)
    EXPECT_EQ(at[i], Typist::kKeyInterval * static_cast<int>(i - 1)) << i;
}

TEST(Typist, KeysTypedSlowerThanTheIntervalPassAtOnce) {
  SimulatedClock clock{DateTime{}};
  BiosKeyboard keyboard;
  Typist typist{clock, keyboard};
  typist.Type({'a', 0});
  clock.Advance(Typist::kKeyInterval * 3);
  typist.Type({'b', 0});
  EXPECT_EQ(keyboard.Count(), 2);
  EXPECT_EQ(typist.NextDeadline(), std::nullopt) << "an idle typist sets no timer";
}

TEST(Typist, AFullBufferHoldsTheRestUntilTheBoardReads) {
  SimulatedClock clock{DateTime{}};
  Waiter waiter{clock};
  BiosKeyboard keyboard;
  Typist typist{clock, keyboard};
  waiter.Attach(typist);
  for (int i = 0; i < 20; ++i)
    typist.Type({static_cast<std::uint8_t>('a' + i), 0});
  waiter.Pause(seconds{2});
  EXPECT_EQ(keyboard.Count(), 15);
  EXPECT_EQ(typist.pending(), 5u);
  std::string got;
  EXPECT_TRUE(waiter.WaitFor(seconds{2}, [&] {
    while (keyboard.KeyWaiting())
      got.push_back(static_cast<char>(keyboard.ReadByte()));
    return got.size() == 20;
  }));
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

}  // namespace
}  // namespace virl
