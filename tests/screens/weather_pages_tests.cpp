// The weather screens: the typed own weather, the readout of a station's
// weather on the top row, the alarm settings and the WX menu's letters.
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "../decode/decode_fixture.h"
#include "base/errors.h"
#include "base/state.h"
#include "core/keys.h"
#include "screens/weather_pages.h"

namespace zolt::screens {
namespace {

using base::Record80;
using decode::testing::kNow;

// Plays typed answers into the weather pages on a simulated host and checks the station state and
// screen text they leave. Keys are queued before a page function is called, because the function
// reads its answers from that queue while it runs. Entry writes the own record, entry 0 of the
// position list; the readout draws from a record, and the alarm page changes limits that last from
// one call to the next.
class Weather : public decode::testing::DecodeTest {
 protected:
  void SetUp() override {
    DecodeTest::SetUp();
    platform::host().keyboard.Clear();
    platform::host().quit_requested = false;
  }
  // The reserved wind limit switches trapping off outside the station's own fields, so it is put
  // back for the tests that follow.
  void TearDown() override { base::SetTrapping(true); }
};

// ---- Typed own weather ----

struct TypedCase {
  const char* keys;     // the answers, each ended by Enter
  const char* weather;  // own record from column 44
  bool metric;
};

TEST_F(Weather, TypedWeatherGoesIntoTheOwnRecord) {
  // An empty answer leaves its field out. Direction 361 is out of range and becomes 000, and 2S
  // files snow as S02 instead of rain. With units, 20K is 12.4 MPH, stored as 012, and 5C is
  // stored as T041; such an answer also turns metric entry on.
  const std::vector<TypedCase> cases = {
      {"45\r12\r72\r\r3\r\rClear\r", "_045/012/T072/R03/WX rept", false},
      {"361\r20\r-5\r-10\r2S\r123\r\r", "_000/020/T -5/D-10/B123/S02/WX rept", false},
      {"90\r20K\r5C\r-1C\r\r\r\r", "_090/012/T041/D030/WX rept", true},
  };
  for (const auto& c : cases) {
    station.wx_metric_entry = base::kFalse;
    zolt::testing::TypeKeys(c.keys);
    EnterWX();
    EXPECT_EQ(base::RTrim(station.posit_list[0].From(44)), c.weather) << c.keys;
    EXPECT_EQ(base::On(station.wx_metric_entry), c.metric) << c.keys;
  }
}

TEST_F(Weather, TypedWeatherGoesOutAtOnceWithItsConditions) {
  // Both times start 500 ahead, so finding them at kNow shows that the entry pulled them forward.
  station.next_posit = station.next_beacon = kNow + 500;
  zolt::testing::TypeKeys("45\r12\r72\r\r\r\rLight fog\r");
  EnterWX();
  EXPECT_EQ(station.latest_list[0].Trimmed(), "N0CALL    141020 @141020/Light fog");
  EXPECT_FLOAT_EQ(station.next_posit, kNow);
  EXPECT_FLOAT_EQ(station.next_beacon, kNow);
  EXPECT_FLOAT_EQ(station.posit_period, 15);
  EXPECT_FLOAT_EQ(station.beacon_period, 15);
}

TEST_F(Weather, QuitWhileTypingLeavesTheOwnRecord) {
  const Record80 before = station.posit_list[0];
  zolt::testing::TypeKeys("45\r");
  // Only the direction is answered; the quit ends the remaining questions, and not even that one
  // answer may reach the record.
  platform::host().quit_requested = true;
  EnterWX();
  EXPECT_EQ(station.posit_list[0], before);
}

// ---- Readout ----

struct ReadoutCase {
  const char* weather;
  bool metric;
  const char* shown;
};

TEST_F(Weather, ReadoutShowsWindTemperatureAndDewPointOrRain) {
  // The literals are split after \xF8 because a hex escape would also swallow the D or 1 that
  // follows. R12 reads as 1.2 in; 10 MPH shows as 16 KPH.
  const std::vector<ReadoutCase> cases = {
      {"_090/010/T065/D050/B123/NWS data", false,
       " W3WX     090:10 MPH 065F \xF8"
       "Dp 050\xF8"},
      {"_090/010/T065/D050/B123/NWS data", true,
       " W3WX     090:16 KPH 18C \xF8"
       "Dp 10\xF8"},
      {"_090/010/T065/R12/U-II(auto)", false,
       " W3WX     090:10 MPH 065F \xF8"
       "1.2 in"},
      {"_090/010/T065/B123/WX rept", false, " W3WX     090:10 MPH 065F \xF8       "},
      {"_NWS in BALTIMORE", false, " W3WX     BALTIMORE"},
  };
  for (const auto& c : cases) {
    // Text left by the case before could otherwise satisfy the check.
    platform::host().ega.Cls();
    station.wx_metric_entry = base::Flag(c.metric);
    station.posit_list[3] = Record80(std::string("W3WX      141000 @141000/3910.00N/07630.00W") + c.weather);
    ShowWx(3);
    EXPECT_TRUE(zolt::testing::ShowsText(1, 17, c.shown)) << c.weather;
  }
}

// ---- Alarm settings ----

TEST_F(Weather, AlarmSettingsChangeOneLimitOrClearTheAlarm) {
  zolt::testing::TypeKeys("H100\r");
  WxAlarmSettings();
  EXPECT_FLOAT_EQ(station.high_temp_limit, 100);
  zolt::testing::TypeKeys("L\r");  // an empty answer keeps the limit
  WxAlarmSettings();
  EXPECT_FLOAT_EQ(station.low_temp_limit, -60);
  zolt::testing::TypeKeys("Rxyz\r");  // an answer that is no number reads 0
  WxAlarmSettings();
  EXPECT_FLOAT_EQ(station.rain_limit, 0);
  zolt::testing::TypeKeys("A500\r");
  WxAlarmSettings();
  EXPECT_FLOAT_EQ(station.alarm_range, 500);
  station.alarm_raised = base::kTrue;
  // C acts on the key alone, without Enter.
  zolt::testing::TypeKeys("C");
  WxAlarmSettings();
  EXPECT_FALSE(base::On(station.alarm_raised));
  EXPECT_TRUE(zolt::testing::ShowsText(station.bottom_row - 1, 1, " WEATHER ALARMS:  100 "));
  EXPECT_TRUE(base::TrappingOn());
}

TEST_F(Weather, ReservedWindLimitSwitchesTrappingOff) {
  zolt::testing::TypeKeys("W50\r");
  WxAlarmSettings();
  EXPECT_TRUE(base::TrappingOn());
  zolt::testing::TypeKeys("W999\r");
  WxAlarmSettings();
  EXPECT_FLOAT_EQ(station.wind_limit, static_cast<float>(base::kTrappingOffWindAlarm));
  EXPECT_FALSE(base::TrappingOn());
}

// ---- The WX menu ----

TEST_F(Weather, WxMenuLettersReachTheWeatherCommands) {
  zolt::testing::TypeKeys("wah90\r");  // Alarms, HighTEMP
  core::DispatchKeys();
  EXPECT_FLOAT_EQ(station.high_temp_limit, 90);
  // The four empty answers after 72 skip dew point, rain, pressure and conditions.
  zolt::testing::TypeKeys("we45\r12\r72\r\r\r\r\r");  // EnterWX
  core::DispatchKeys();
  EXPECT_EQ(station.posit_list[0].Get(44, 13), "_045/012/T072");
  EXPECT_TRUE(zolt::testing::ShowsText(1, 17, " N0CALL   045:12 MPH 072F \xF8"));
}

}  // namespace
}  // namespace zolt::screens
