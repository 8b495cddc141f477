// Station tables: the time stamps, clearing the lists, record positions.
#include "base/tables.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/state.h"
#include "platform/clock.h"
#include "platform/host.h"

namespace zolt::base {
namespace {

using base::ClearLists;
using base::MakeStamps;
using base::Record80;
using base::RecordLatitude;
using base::RecordLongitude;
using base::kTrue;
using platform::host;

// Replaces the host's clock with one over a virtual time source that starts at this reading. The
// host owns the clock, so the previous one is destroyed here and no reference to it may be kept
// across a call.
void SetClock(int year, int month, int day, int hour, int minute) {
  platform::ClockReading r;
  r.year = year;
  r.month = month;
  r.day = day;
  r.hour = hour;
  r.minute = minute;
  host().clock =
      std::make_unique<platform::Clock>(std::make_unique<platform::VirtualTimeSource>(r));
}

class StampTest : public ::testing::Test {
 protected:
  // The station state is global, so it is reset for each test to keep fields set by one from
  // reaching the next.
  void SetUp() override { station = {}; }
};

// One clock setting with the stamps expected from it. The band and clock fields are flags kept as
// floats, 0 or kTrue; the zone is in hours, negative west of Greenwich.
struct StampCase {
  const char* name;
  int month, day, hour, minute;
  float hf_band, zulu_clock, time_zone;
  const char* recv;
  const char* posit;
  // The hour after any conversion to UTC, which can differ from the hour field above.
  int current_hour;
};

TEST_F(StampTest, StampsFollowClockBandAndZone) {
  // UTC is the local hour minus the zone: 20:30 at -5 gives 25:30, so 01:30 on the 15th, and 01:15
  // at +3 gives 22:15 on the 13th. A stamp in UTC ends in z, one in local time in a slash.
  const StampCase cases[] = {
      {"local VHF", 6, 14, 9, 5, 0, 0, -5, "140905 ", "@140905/", 9},
      {"zulu clock VHF", 6, 14, 9, 5, 0, kTrue, -5, "140905 ", "@140905z", 9},
      // HF with a local clock: converted to UTC, the day moves on.
      {"HF local evening", 6, 14, 20, 30, kTrue, 0, -5, "150130 ", "@150130z", 1},
      {"HF local morning", 6, 14, 10, 0, kTrue, 0, -5, "141500 ", "@141500z", 15},
      // East of Greenwich the hour goes back, across midnight to the day before.
      {"HF east of UTC", 6, 14, 1, 15, kTrue, 0, 3, "132215 ", "@132215z", 22},
      // A zulu clock on HF needs no conversion.
      {"HF zulu clock", 6, 14, 20, 30, kTrue, kTrue, -5, "142030 ", "@142030z", 20},
      // Month ends carry into the next or previous month.
      {"HF end of month", 6, 30, 21, 0, kTrue, 0, -5, "010200 ", "@010200z", 2},
      {"HF start of month", 3, 1, 1, 0, kTrue, 0, 2, "282300 ", "@282300z", 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The year matters for the March case: 2023 is no leap year, so the day before 1 March is the
    // 28th.
    SetClock(2023, c.month, c.day, c.hour, c.minute);
    station.hf_band = c.hf_band;
    station.zulu_clock = c.zulu_clock;
    station.time_zone = c.time_zone;
    // Takes no arguments: the clock and the three station fields must be set before the call.
    MakeStamps();
    EXPECT_EQ(station.stamp_recv, c.recv);
    EXPECT_EQ(station.stamp_posit, c.posit);
    EXPECT_EQ(station.current_hour, c.current_hour);
  }
}

TEST(RecordPosition, ReadsDegreesAndMinutesWithHemisphere) {
  // Minutes are divided by 60, and north and west count as positive: 3858.80N is 38 + 58.80/60 =
  // 38.98, while 00007.50E is -7.5/60 = -0.125.
  struct Case {
    const char* position;  // columns 26-44
    float latitude, longitude;
  } const cases[] = {
      {"3858.80N/07629.00W>", 38.98f, 76.48333f},
      {"3858.80S/07629.00E>", -38.98f, -76.48333f},
      {"0000.00N/00000.00W/", 0.0f, 0.0f},
      {"5130.00N/00007.50E-", 51.5f, -0.125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    Record80 record;
    record.Put(1, 9, "W1ABC");
    // The 19 columns are latitude (26-33), a slash, longitude (35-43) and the symbol in column 44.
    record.Put(26, 19, c.position);
    EXPECT_NEAR(RecordLatitude(record), c.latitude, 1e-4);
    EXPECT_NEAR(RecordLongitude(record), c.longitude, 1e-4);
  }
}

TEST(ClearLists, EmptiesTheListsButKeepsTheOwnRecords) {
  station = {};
  station.posit_list[0].Assign("MYCALL    140905 @140905/0000.00N/00000.00W/NewUser");
  station.latest_list[0].Assign("MYCALL    140905 @140905/ZOLT 6.5 on line.");
  for (int i = 1; i <= 5; ++i) {
    station.posit_list[i].Assign("STN" + std::to_string(i));
    station.latest_list[i].Assign("STN" + std::to_string(i));
    station.special_mark[i] = 1;
    station.heard_counts[3][i] = 7;
  }
  station.heard_counts[3][0] = 14;
  station.mail_ring[23].Assign("TIME*TICK:");
  station.mail_ring[1].Assign("ABCD>EFGH hello");
  station.posit_count = 5;
  station.latest_count = 5;
  station.all_count = 9;
  station.hour_index = 3;
  station.mail_ring_index = 23;
  station.alarm_index = 4;
  station.tracking_index = 2;
  // Copies taken before the call, so that the later comparison is against the old contents.
  const Record80 own_posit = station.posit_list[0];
  const Record120 own_latest = station.latest_list[0];

  ClearLists();

  EXPECT_EQ(station.posit_list[0], own_posit);
  EXPECT_EQ(station.latest_list[0], own_latest);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(station.posit_list[i].IsBlank()) << i;
    EXPECT_TRUE(station.latest_list[i].IsBlank()) << i;
    EXPECT_EQ(station.special_mark[i], 0) << i;
    EXPECT_EQ(station.heard_counts[3][i], 0) << i;
  }
  // Unlike the two lists, the counts have no protected entry 0.
  EXPECT_EQ(station.heard_counts[3][0], 0);
  EXPECT_TRUE(station.mail_ring[1].IsBlank());
  EXPECT_TRUE(station.mail_ring[23].IsBlank());
  // The count leaves out the own record in entry 0, so it is 0 although that record remains.
  EXPECT_EQ(station.posit_count, 0);
  EXPECT_EQ(station.latest_count, 0);
  EXPECT_EQ(station.all_count, 0);
  EXPECT_EQ(station.hour_index, 0);
  EXPECT_EQ(station.mail_ring_index, 0);
  // No station is marked by -1, because 0 is the index of the own record.
  EXPECT_EQ(station.alarm_index, -1);
  EXPECT_EQ(station.tracking_index, -1);
}

}  // namespace
}  // namespace zolt::base
