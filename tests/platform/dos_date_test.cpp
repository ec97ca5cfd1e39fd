/*
 * Checks packing of DateTime values into 32-bit DOS stamps and unpacking them back, as a table of
 * named cases run through both directions. The expected DateTime is what unpacking gives: seconds
 * cut to even, hundredths dropped and the weekday worked out again. Years outside 1980 to 2107 are
 * held at the nearer end with month and day kept, so the weekday changes too. Two tests cover a
 * stamp with month and day zero and packing a host time_t in local time.
 */
#include "platform/dos_date.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/local_time.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace virl {
namespace {

// The fourth DateTime field is the weekday: 1980-01-01 is a Tuesday and shows 2, 1992-05-09 a
// Saturday and shows 6.
struct PackCase {
  std::string name;
  DateTime when;  // as the clock gives it
  std::uint32_t packed;
  DateTime unpacked;  // what comes back: even seconds, no hundredths, weekday worked out
};

// Test names and failure reports show the case by its name.
void PrintTo(const PackCase& c, std::ostream* os) {
  *os << c.name;
}

// OddSecondIsHalvedDown and EvenSecond share one packed value, so second 31 and 30 become one
// stamp; in LastDosInstant 59 likewise comes back as 58.
const std::vector<PackCase> kPackCases = {
    {"FirstDosInstant", {1980, 1, 1, 2, 0, 0, 0, 0}, 0x00210000, {1980, 1, 1, 2, 0, 0, 0, 0}},
    {"EvenSecond", {1992, 5, 9, 6, 8, 5, 30, 0}, 0x18A940AF, {1992, 5, 9, 6, 8, 5, 30, 0}},
    {"OddSecondIsHalvedDown",
     {1992, 5, 9, 6, 8, 5, 31, 47},
     0x18A940AF,
     {1992, 5, 9, 6, 8, 5, 30, 0}},
    {"LeapDay", {2024, 2, 29, 4, 12, 34, 56, 0}, 0x585D645C, {2024, 2, 29, 4, 12, 34, 56, 0}},
    {"LastDosInstant",
     {2107, 12, 31, 6, 23, 59, 59, 99},
     0xFF9FBF7D,
     {2107, 12, 31, 6, 23, 59, 58, 0}},
    {"YearBeforeRangeIsHeldAt1980",
     {1979, 12, 31, 1, 0, 0, 0, 0},
     0x019F0000,
     {1980, 12, 31, 3, 0, 0, 0, 0}},
    {"YearAfterRangeIsHeldAt2107",
     {2200, 1, 1, 3, 0, 0, 0, 0},
     0xFE210000,
     {2107, 1, 1, 6, 0, 0, 0, 0}},
};

// Parameterised over kPackCases; each case's name becomes the test name.
class DosDatePacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(DosDatePacking, PacksAndUnpacks) {
  const PackCase& c = GetParam();
  // Both directions use the same case: `when` packs to `packed`, and `packed` unpacks to
  // `unpacked`, not to `when`.
  EXPECT_EQ(PackDosDateTime(c.when), c.packed);
  EXPECT_EQ(UnpackDosDateTime(c.packed), c.unpacked);
}

INSTANTIATE_TEST_SUITE_P(Stamps, DosDatePacking, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return info.param.name; });

TEST(DosDate, ImpossibleDateUnpacksWithoutAWeekday) {
  // An all-zero stamp names no real date, so unpacking leaves month and day at zero and computes
  // no weekday.
  const DateTime when = UnpackDosDateTime(0x00000000);  // month 0, day 0
  EXPECT_EQ(when.month, 0);
  EXPECT_EQ(when.day, 0);
  EXPECT_EQ(when.weekday, 0);
}

TEST(DosDate, HostTimestampsPackInLocalTime) {
  // Local 08:05:31 on 1992-05-09 packs to the same stamp as the EvenSecond case, showing that a
  // host timestamp goes through local time, not UTC, and that its odd second is halved down too.
  const std::time_t stamp = testing::LocalTime(1992, 5, 9, 8, 5, 31);
  EXPECT_EQ(PackDosDateTime(stamp), 0x18A940AFu);
}

}  // namespace
}  // namespace virl
