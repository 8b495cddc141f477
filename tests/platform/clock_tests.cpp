// The PC clock: calendar conversions, the settable offset over a moving
// source, midnight and the single-precision seconds since midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/clock.h"

namespace zolt::platform {
namespace {

// Checks calendar arithmetic first, as conversions between a ClockReading and seconds counted from
// 1970, and then a Clock that lays a settable offset over a time source. Most clock tests build
// this helper, which hands the source to the clock and keeps a raw pointer so the test can advance
// time by hand. That pointer is valid only while the clock lives. The last test uses the system
// source instead and compares it with the C library's local time.
struct VirtualClock {
  explicit VirtualClock(const ClockReading& start) {
    auto owned = std::make_unique<VirtualTimeSource>(start);
    // The pointer has to be taken before the move below, which leaves owned null.
    source = owned.get();
    clock = std::make_unique<Clock>(std::move(owned));
  }
  VirtualTimeSource* source;
  std::unique_ptr<Clock> clock;
};

void ExpectReading(const ClockReading& r, int y, int mo, int d, int h, int mi, int s) {
  EXPECT_EQ(r.year, y);
  EXPECT_EQ(r.month, mo);
  EXPECT_EQ(r.day, d);
  EXPECT_EQ(r.hour, h);
  EXPECT_EQ(r.minute, mi);
  EXPECT_EQ(r.second, s);
}

TEST(ClockCalendar, KnownDatesGiveTheirSeconds) {
  struct Case {
    ClockReading reading;
    double seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{1980, 1, 1, 0, 0, 0}, 315532800},
      {{2000, 2, 29, 12, 0, 0}, 951825600},  // a leap day of a century leap year
      {{2000, 3, 1, 0, 0, 0}, 951868800},
      {{2024, 2, 29, 23, 59, 59}, 1709251199},
      {{2038, 1, 19, 3, 14, 8}, 2147483648.0},
      {{2100, 3, 1, 0, 0, 0}, 4107542400.0},  // 2100 has no 29 February
      {{1969, 12, 31, 23, 59, 59}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadingToSeconds(c.reading), c.seconds) << c.reading.year << "-" << c.reading.month;
    // A quarter second is exact in binary. For the case at -1 it gives -0.75, which must round
    // down to 23:59:59 with fraction 0.25; truncating towards zero would land in 1970.
    const ClockReading back = SecondsToReading(c.seconds + 0.25);
    ExpectReading(back, c.reading.year, c.reading.month, c.reading.day, c.reading.hour, c.reading.minute,
                  c.reading.second);
    EXPECT_DOUBLE_EQ(back.fraction, 0.25);
  }
}

TEST(ClockCalendar, EveryDayOfSeveralYearsRoundTrips) {
  // Runs through 1999-2001 and 2099-2100 day by day: each day follows the last.
  for (double start : {ReadingToSeconds({1999, 1, 1}), ReadingToSeconds({2099, 1, 1})}) {
    ClockReading previous = SecondsToReading(start);
    for (int d = 1; d < 3 * 366; ++d) {
      // 3723.5 s puts each reading at 01:02:03.5, so the round trip covers the time fields and the
      // fraction as well as the date.
      const ClockReading r = SecondsToReading(start + d * 86400.0 + 3723.5);
      EXPECT_EQ(ReadingToSeconds(r), start + d * 86400.0 + 3723.5);
      const bool next_in_month = r.day == previous.day + 1 && r.month == previous.month;
      // The modulo turns month 12 into 1, so 31 December must be followed by 1 January.
      const bool first_of_next = r.day == 1 && previous.day == DaysInMonth(previous.year, previous.month) &&
                                 (r.month == previous.month % 12 + 1);
      EXPECT_TRUE(next_in_month || first_of_next) << r.year << "-" << r.month << "-" << r.day;
      previous = r;
    }
  }
}

TEST(ClockCalendar, DaysInMonthKnowsLeapYears) {
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(ClockOffset, SettingTheTimeMovesTheReadingAndSurvivesTheSourceAdvancing) {
  VirtualClock v({2024, 5, 17, 14, 37, 5, 0.5});
  ASSERT_TRUE(v.clock->SetTimeOfDay(14, 25, 12));
  ExpectReading(v.clock->Now(), 2024, 5, 17, 14, 25, 12);
  // The source stands at 14:37:05.5, so the offset becomes -713.5 s: setting a time also drops the
  // half second.
  EXPECT_EQ(v.clock->Now().fraction, 0.0);
  v.source->Advance(3600 + 10.25);
  ExpectReading(v.clock->Now(), 2024, 5, 17, 15, 25, 22);
  EXPECT_FLOAT_EQ(v.clock->SecondsSinceMidnight(), 15 * 3600 + 25 * 60 + 22.25f);
  // The source itself is untouched: only the offset moved.
  ExpectReading(SecondsToReading(v.source->NowSeconds()), 2024, 5, 17, 15, 37, 15);
}

TEST(ClockOffset, SettingTheDateKeepsTheTimeOfDay) {
  VirtualClock v({2024, 2, 28, 23, 0, 0});
  ASSERT_TRUE(v.clock->SetDate(2023, 12, 31));
  ExpectReading(v.clock->Now(), 2023, 12, 31, 23, 0, 0);
  v.source->Advance(3600);
  ExpectReading(v.clock->Now(), 2024, 1, 1, 0, 0, 0);
  // By now the source has reached 29 February 2024, so this shows that the time is set on the
  // clock's own date, not the source's.
  ASSERT_TRUE(v.clock->SetTimeOfDay(6, 7, 8));
  ExpectReading(v.clock->Now(), 2024, 1, 1, 6, 7, 8);
}

TEST(ClockOffset, OutOfRangeValuesAreRefusedAndChangeNothing) {
  VirtualClock v({2024, 5, 17, 14, 37, 5});
  const double before = v.clock->NowSeconds();
  // The first element names the tuple type, which the bare braces after it take on.
  for (auto [h, m, s] : {std::tuple{24, 0, 0}, {-1, 0, 0}, {12, 60, 0}, {12, 0, 60}, {0, -1, 0}})
    EXPECT_FALSE(v.clock->SetTimeOfDay(h, m, s)) << h << ":" << m << ":" << s;
  for (auto [y, m, d] : {std::tuple{2023, 2, 29},
                         {2024, 4, 31},
                         {2024, 13, 1},
                         {2024, 0, 1},
                         {2024, 1, 0},
                         {1979, 12, 31},
                         {2100, 1, 1}})
    EXPECT_FALSE(v.clock->SetDate(y, m, d)) << y << "-" << m << "-" << d;
  EXPECT_EQ(v.clock->NowSeconds(), before);
  // A valid leap day is still accepted after the refusals.
  EXPECT_TRUE(v.clock->SetDate(2024, 2, 29));
}

TEST(ClockMidnight, SecondsSinceMidnightFallsBackAtMidnight) {
  VirtualClock v({2024, 12, 31, 23, 59, 58});
  EXPECT_FLOAT_EQ(v.clock->SecondsSinceMidnight(), 86398.0f);
  v.source->Advance(1.996);
  // Just before midnight the single-precision value stays below a full day.
  EXPECT_LT(v.clock->SecondsSinceMidnight(), 86400.0f);
  // The clock is now at 86399.999 s. Floats near there are 1/128 s apart, so rounding to nearest
  // would give 86400; the result must be kept below that.
  v.source->Advance(1.998 - 1.996 + 0.001);
  EXPECT_LT(v.clock->SecondsSinceMidnight(), 86400.0f);
  // In total 2.004 s have passed since 23:59:58, which leaves 0.004 s of the new day.
  v.source->Advance(0.005);
  EXPECT_NEAR(v.clock->SecondsSinceMidnight(), 0.004f, 1e-3);
  ExpectReading(v.clock->Now(), 2025, 1, 1, 0, 0, 0);
}

TEST(ClockMidnight, SettingTheTimeBackwardsAcrossMidnightStaysOnTheSameDay) {
  // A GPS minute setting at 00:00:30 that asks for 00:59:50 stays on the new day.
  VirtualClock v({2024, 3, 1, 0, 0, 30});
  ASSERT_TRUE(v.clock->SetTimeOfDay(0, 59, 50));
  ExpectReading(v.clock->Now(), 2024, 3, 1, 0, 59, 50);
}

TEST(SystemClock, ReadsTheLocalWallTime) {
  Clock clock(MakeSystemTimeSource());
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two adjustments.
  const double expected = ReadingToSeconds(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
  // The tolerance covers the fraction that time() drops and the delay between the two reads.
  EXPECT_NEAR(clock.NowSeconds(), expected, 2.0);
  const ClockReading r = clock.Now();
  EXPECT_GE(r.fraction, 0.0);
  EXPECT_LT(r.fraction, 1.0);
}

}  // namespace
}  // namespace zolt::platform
