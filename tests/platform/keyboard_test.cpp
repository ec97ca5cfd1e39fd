/*
 * Tests BiosKeyboard, a ring of key slots read a byte at a time: an extended key reads as NUL and
 * then its scan code, and an empty ring reads 0.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

namespace virl {
namespace {

TEST(BiosKeyboard, ExtendedKeysReadAsNulThenTheirScanCode) {
  BiosKeyboard keyboard;
  keyboard.PushAscii('A');
  keyboard.PushExtended(scan::F(10));
  keyboard.PushAscii(13);
  EXPECT_EQ(keyboard.ReadByte(), 'A');
  EXPECT_EQ(keyboard.ReadByte(), 0);
  // After the NUL the scan byte is still pending, so a key still counts as waiting.
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadByte(), 0x44);
  EXPECT_EQ(keyboard.ReadByte(), 13);
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadByte(), 0);
}

TEST(BiosKeyboard, SixteenSlotsHoldFifteenKeys) {
  BiosKeyboard keyboard;
  for (int i = 0; i < 15; ++i) {
    EXPECT_TRUE(keyboard.PushAscii(static_cast<std::uint8_t>('a' + i)));
  }
  // One of the sixteen slots always stays empty, so a full ring differs from an empty one; the
  // refused push leaves the count at 15.
  EXPECT_FALSE(keyboard.PushAscii('z'));
  EXPECT_EQ(keyboard.Count(), 15);
  EXPECT_EQ(keyboard.ReadByte(), 'a');
  EXPECT_TRUE(keyboard.PushAscii('z'));  // the ring wraps
  for (int i = 1; i < 15; ++i)
    EXPECT_EQ(keyboard.ReadByte(), 'a' + i);
  EXPECT_EQ(keyboard.ReadByte(), 'z');
}

TEST(BiosKeyboard, FlushMovesTheTailOntoTheHead) {
  BiosKeyboard keyboard;
  keyboard.PushAscii('x');
  keyboard.ReadByte();
  keyboard.PushAscii('y');
  keyboard.PushExtended(scan::kAltC);
  keyboard.Flush();
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.head(), keyboard.tail());
  // Reading 'x' moved head to 1; Flush drops the two later keys by moving tail back onto head, not
  // by resetting both to 0.
  EXPECT_EQ(keyboard.head(), 1);
}

}  // namespace
}  // namespace virl
