// The station lists' lookups and additions, and the oldest entry making
// room in a full list with the indexes that point into it.
#include "base/station_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/state.h"

namespace zolt::base {
namespace {

// The lists live in the global station state, so SetUp resets it before each test and puts the own
// station at entry 0 of both lists. Additions therefore start at entry 1. The tests add stations
// through AddPosit and AddLatest, then read the records, the parallel tables and the result
// indexes that the calls leave in the state.
class StationLists : public ::testing::Test {
 protected:
  void SetUp() override {
    station = {};
    station.stamp_recv = "141020 ";
    station.posit_list[0].Assign("N0CALL    141020 @141020/3900.00N/07600.00W-NewUser");
    station.latest_list[0].Assign("N0CALL    141020 @141020/ZOLT 6.5 on line.");
  }
  static std::string Call(int i) { return "ST" + std::to_string(i); }
};

TEST_F(StationLists, LookupsFindTheFirstExactMatchOrNothing) {
  EXPECT_EQ(FindPosit("N0CALL"), 0);
  EXPECT_EQ(station.found_index, 0);
  AddPosit("W3ABC");
  AddPosit("W3ABC-9");
  // The whole callsign has to match: W3ABC at entry 1 is passed over, though it is the start of
  // W3ABC-9.
  EXPECT_EQ(FindPosit("W3ABC-9"), 2);
  EXPECT_EQ(FindPosit("w3abc"), -1);
  EXPECT_EQ(station.found_index, -1);
  AddLatest("W3ABC");
  // Trailing blanks do not count, so a callsign cut from a record's ten columns can be looked up
  // as it is.
  EXPECT_EQ(FindLatest("W3ABC     "), 1);
  EXPECT_EQ(station.latest_index, 1);
  EXPECT_EQ(FindLatest("W3AB"), -1);
}

TEST_F(StationLists, NewEntriesHaveTheirDefaultRecords) {
  AddPosit("BALLOON");
  EXPECT_EQ(station.posit_list[1].Trimmed(), "BALLOON   141020 @******/0000.00N/00000.00W/000/000");
  EXPECT_EQ(station.xmit_interval[1], 8);
  EXPECT_EQ(station.last_tag, "Add:");
  AddLatest("W3ABC");
  EXPECT_EQ(station.latest_list[1].Trimmed(), "W3ABC     141020 NEW");
  EXPECT_TRUE(station.header_list[1].IsBlank());
  // The tag at the time of the call picks the default text, and the addition leaves this tag in
  // place.
  station.last_tag = "DX";
  AddLatest("DX0ABC");
  EXPECT_EQ(station.latest_list[2].Trimmed(), "DX0ABC    141020 DXcluster user");
  EXPECT_EQ(station.last_tag, "DX");
}

TEST_F(StationLists, FullLatestListDropsItsOldestStation) {
  station.hour_index = 2;
  // Entry 0 is taken, so 78 additions fill the list. Header and count carry the station's own
  // number, which shows whether they move together with their record.
  for (int i = 1; i <= 78; ++i) {
    AddLatest(Call(i));
    station.header_list[i].Assign("*" + Call(i) + ">ZOLT:");
    station.heard_counts[2][i] = static_cast<int16_t>(i);
  }
  ASSERT_EQ(station.latest_count, 78);
  AddLatest("NEWCOMER");
  EXPECT_EQ(station.latest_count, 78);
  EXPECT_EQ(station.latest_index, 78);
  EXPECT_EQ(station.latest_list[1].Get(1, 10), Fit(Call(2), 10));
  EXPECT_EQ(station.header_list[1].Get(2, 3), "ST2");
  EXPECT_EQ(station.heard_counts[2][1], 2);
  EXPECT_EQ(station.latest_list[77].Get(1, 10), Fit(Call(78), 10));
  EXPECT_EQ(station.heard_counts[2][77], 78);
  EXPECT_EQ(station.latest_list[78].Get(1, 10), "NEWCOMER  ");
  // ST10 to ST19 are still listed, but ST1 itself is gone.
  EXPECT_EQ(FindLatest(Call(1)), -1);
}

TEST_F(StationLists, FullPositListDropsItsOldestStationAndIndexesFollow) {
  for (int i = 1; i <= 78; ++i) {
    AddPosit(Call(i));
    station.next_xmit[i] = static_cast<float>(i);
    station.special_mark[i] = static_cast<float>(i);
  }
  // One index for each outcome: 10 follows its station to 9, 1 pointed at the dropped station and
  // becomes -1, and 78 moves to 77 instead of staying on the newcomer.
  station.tracking_index = 10;
  station.alarm_index = 1;
  station.hooked_index = 78;
  AddPosit("NEWCOMER");
  EXPECT_EQ(station.posit_count, 78);
  EXPECT_EQ(station.found_index, 78);
  EXPECT_EQ(station.posit_list[1].Get(1, 10), Fit(Call(2), 10));
  EXPECT_EQ(station.next_xmit[1], 2);
  EXPECT_EQ(station.special_mark[77], 78);
  EXPECT_EQ(station.posit_list[78].Get(1, 10), "NEWCOMER  ");
  // The reused last entry gets the default interval again.
  EXPECT_EQ(station.xmit_interval[78], 8);
  EXPECT_EQ(station.tracking_index, 9);
  EXPECT_EQ(station.alarm_index, -1);  // its station was dropped
  EXPECT_EQ(station.hooked_index, 77);
}

TEST_F(StationLists, SsidSymbolComesFromTheTableOrTheBeaconText) {
  struct Case {
    const char* call;
    const char* latest;  // LatestList entry from column 18
    char symbol;
  };
  // A {k} at the start of the beacon text wins over the symbol that -9 gives.
  const std::vector<Case> cases = {
      {"W3ABC-9", "", '>'},
      {"W3ABC-1", "", 'a'},
      {"W3ABC-15", "", 'v'},
      {"W3ABC", "", '/'},
      {"9A1ABC", "", '/'},
      {"W3ABC-9", "{k}on the road", 'k'},
  };
  for (const auto& c : cases) {
    // Ten columns of callsign and seven of stamp put the text that follows at column 18.
    station.posit_list[1].Assign(Fit(c.call, 10) + "141020 @******/0000.00N/00000.00W/000/000");
    station.latest_list[1].Assign(Fit(c.call, 10) + "141020 " + c.latest);
    EXPECT_EQ(SsidSymbol(1, 1), c.symbol) << c.call << " " << c.latest;
  }
  EXPECT_EQ(SsidSymbol(0, 0), '-');  // own station: its own record's symbol
  EXPECT_EQ(SsidSymbol(-1, -1), '/');
}

}  // namespace
}  // namespace zolt::base
