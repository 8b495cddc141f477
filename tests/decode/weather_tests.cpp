// Weather reports: U-II raw data, other stations' raw data and weather
// positions through the receive routine, the own weather station on the
// auxiliary port and the alarm test.
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/errors.h"
#include "decode/auxiliary.h"
#include "decode/receive.h"
#include "decode/weather.h"
#include "decode_fixture.h"
#include "link/serial_link.h"
#include "platform/serial.h"

namespace zolt::decode::testing {
namespace {

using base::Record80;

// Raw U-II data: ":" + mode ("*" or "#") + direction digit + speed (2) +
// temperature + 56 (2) + 4 unused characters + rain counter (4).
std::string Raw(char mode, char direction, const std::string& speed, const std::string& temperature,
                const std::string& rain = "0000") {
  return std::string(":") + mode + direction + speed + temperature + "0000" + rain;
}

// A weather station's record at the given latitude text, 76 30 W, with the
// weather text from column 44.
Record80 WeatherRecord(const std::string& weather, const std::string& latitude = "3910.00N") {
  return Record80("W3WX      141000 @141000/" + latitude + "/07630.00W" + weather);
}

class Weather : public DecodeTest {
 protected:
  void SetUp() override {
    DecodeTest::SetUp();
    platform::host().keyboard.Clear();
    platform::host().quit_requested = false;
    station.view_lat = 39;
    station.view_long = 76;
  }
  void TearDown() override { base::SetTrapping(true); }

  void Wait(double seconds) { platform::host().driver->Sleep(seconds); }
};

// ---- U-II raw data ----

struct RawCase {
  std::string raw;
  const char* text;
};

TEST_F(Weather, RawDataBecomesTheWeatherText) {
  const std::vector<RawCase> cases = {
      {Raw('*', '0', "00", "38"), "_360/000/T000/U-II(auto)        "},  // direction 000 reads 360
      {Raw('#', '0', "20", "38"), "_360/020/T000/U-II(auto)        "},  // 32 km/h is 20 mph
      {Raw('*', '0', "20", "38"), "_360/032/T000/U-II(auto)        "},
      {Raw('*', '4', "0A", "2E"), "_090/010/T-10/U-II(auto)        "},  // 46 - 56 = -10
      {Raw('*', '1', "05", "33"), "_022/005/T-05/U-II(auto)        "},  // 22.5 degrees, -5
      {Raw('*', 'F', "FF", "3D"), "_337/255/T005/U-II(auto)        "},
      {Raw('*', 'x', "zz", "3g"), "_360/000/T-08/U-II(auto)        "},  // non-digits count 0
      {Raw('*', 'a', "0b", "38"), "_360/000/T000/U-II(auto)        "},  // lower case too
      {":*4", "_090/000/T-56/U-II(auto)        "},                      // short data
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUII(c.raw, 0), c.text) << c.raw;
  EXPECT_EQ(station.wx_text, cases.back().text);
}

TEST_F(Weather, RainGaugeGivesTheLastHourAndTheLast24Hours) {
  // 10:20, slot 2: the first reading fills the history (100 hundredths = 10 tenths).
  EXPECT_EQ(DecodeUII(Raw('*', '0', "00", "38", "0064"), 100), "_360/000/T000/R00/U-II(auto)        ");
  EXPECT_EQ(station.rain_ten[7], 2);
  EXPECT_EQ(station.rain_hour[26], 10);
  // 10:35: the counter rose by 30 hundredths.
  Wait(15 * 60);
  EXPECT_EQ(DecodeUII(Raw('*', '0', "00", "38", "0082"), 100), "_360/000/T000/R03/P03/U-II(auto)        ");
  EXPECT_EQ(station.rain_ten[2], 13);  // slot 2 ended at 13 tenths
  EXPECT_EQ(station.rain_ten[7], 3);
  // A counter that went back (station reset) shows no rain rather than a negative one.
  EXPECT_EQ(DecodeUII(Raw('*', '0', "00", "38", "0000"), 100), "_360/000/T000/R00/U-II(auto)        ");
}

TEST_F(Weather, GaugeInTenthsAndNoGauge) {
  EXPECT_EQ(DecodeUII(Raw('*', '0', "00", "38", "0005"), 10), "_360/000/T000/R00/U-II(auto)        ");
  Wait(60);
  EXPECT_EQ(DecodeUII(Raw('*', '0', "00", "38", "0007"), 10), "_360/000/T000/R02/P02/U-II(auto)        ");
  EXPECT_EQ(DecodeUII(Raw('*', '0', "00", "38", "0007"), 0), "_360/000/T000/U-II(auto)        ");
  EXPECT_EQ(DecodeUII(Raw('*', '0', "00", "38", "0007"), 99), "_360/000/T000/U-II(auto)        ");
}

TEST_F(Weather, ChangedWeatherOrStrongWindBringsTheOwnReportForward) {
  auto& s = station;
  s.aux_xmit_period = 600;
  s.next_posit = kNow + 2000;
  DecodeUII(Raw('*', '4', "0A", "50"), 0);
  EXPECT_FLOAT_EQ(s.next_posit, kNow - 1);
  // The same weather again leaves the schedule.
  s.next_posit = kNow + 2000;
  DecodeUII(Raw('*', '4', "0A", "50"), 0);
  EXPECT_FLOAT_EQ(s.next_posit, kNow + 2000);
  // A change of the direction alone (before the 10th character) does not count.
  DecodeUII(Raw('*', '5', "0A", "50"), 0);
  EXPECT_FLOAT_EQ(s.next_posit, kNow + 2000);
  // A report due within AuxXmitPeriod anyway stays as it is.
  s.next_posit = kNow + 300;
  DecodeUII(Raw('*', '5', "0B", "50"), 0);
  EXPECT_FLOAT_EQ(s.next_posit, kNow + 300);
  // Wind above the limit counts even when nothing changed.
  s.next_posit = kNow + 2000;
  DecodeUII(Raw('*', '5', "64", "50"), 0);
  s.next_posit = kNow + 2000;
  DecodeUII(Raw('*', '5', "64", "50"), 0);
  EXPECT_FLOAT_EQ(s.next_posit, kNow - 1);
}

// ---- Received weather ----

// A 14-character raw field: 90 degrees, 8 mph, 14 F.
constexpr const char* kRawField =
    "*408460000"
    "0000";

class ReceivedWeather : public Weather {
 protected:
  void SetUp() override {
    Weather::SetUp();
    auto port = std::make_unique<platform::MemorySerialPort>();
    tnc_ = port.get();
    platform::host().tnc_port = std::move(port);
  }
  void Receive(const std::string& line) {
    tnc_->Feed(line + "\r");
    ReceiveLines();
  }
  void AddStation(const Record80& record) {
    station.posit_count = 1;
    station.posit_list[1] = record;
  }
  platform::MemorySerialPort* tnc_ = nullptr;
};

TEST_F(ReceivedWeather, RawDataOfAKnownWeatherStationUpdatesItsRecord) {
  AddStation(WeatherRecord("_180/005/T050/U-II(remote)       "));
  Receive(std::string("W3WX>ZOLT:") + kRawField);
  EXPECT_EQ(station.last_tag, "WX:");
  const Record80& r = station.posit_list[1];
  EXPECT_EQ(r.Get(1, 10), "W3WX      ");
  EXPECT_EQ(r.Get(11, 15), "141020 @141020/");
  EXPECT_EQ(r.Get(26, 18), "3910.00N/07630.00W");
  EXPECT_EQ(r.Get(44, 13), "_090/008/T014");
  EXPECT_EQ(r.Get(57, 24), "/U-II(remote)           ");
  EXPECT_EQ(station.posit_count, 1);
}

TEST_F(ReceivedWeather, HashDataOfAnyLengthIsInKilometresPerHour) {
  AddStation(WeatherRecord("_180/005/T050/U-II(remote)       "));
  Receive("W3WX>ZOLT:#0204600000000 and more text");
  EXPECT_EQ(station.posit_list[1].Get(44, 13), "_360/020/T014");
}

struct DroppedCase {
  const char* line;
  const char* symbol;  // of the station's record
};

TEST_F(ReceivedWeather, RawDataOfAStationNotKnownAsWeatherStationIsDropped) {
  const std::vector<DroppedCase> cases = {
      {"K1NEW>ZOLT:", "_"},  // not in the list at all
      {"W3WX>ZOLT:", ">"},   // known, but no weather station
  };
  for (const auto& c : cases) {
    AddStation(WeatherRecord(std::string(c.symbol) + "180/005 car"));
    const Record80 before = station.posit_list[1];
    Receive(c.line + std::string(kRawField));
    EXPECT_EQ(station.last_tag, "WX:") << c.line;
    EXPECT_EQ(station.posit_list[1], before) << c.line;
    EXPECT_EQ(station.posit_count, 1) << c.line;
    EXPECT_EQ(station.latest_count, 0) << c.line;  // the line ends before the LatestList bookkeeping
  }
}

TEST_F(ReceivedWeather, FifteenCharacterStarFieldIsNoRawData) {
  Receive(std::string("W3WX>ZOLT:") + kRawField + "0");
  EXPECT_NE(station.last_tag, "WX:");
  EXPECT_EQ(station.latest_count, 1);
}

TEST_F(ReceivedWeather, WeatherPositionIsStoredWithItsWeatherFields) {
  Receive("W3WX>ZOLT:@141015/3910.00N/07630.00W_090/010/T065/R02 rainy");
  const Record80& r = station.posit_list[1];
  EXPECT_EQ(r.Get(44, 1), "_");
  EXPECT_EQ(r.Get(45, 3), "090");
  EXPECT_EQ(r.Get(49, 3), "010");
  EXPECT_EQ(r.Get(53, 4), "T065");
  EXPECT_EQ(r.Get(57, 4), "/R02");
  EXPECT_EQ(station.alarm_index, -1);
}

struct AlarmCase {
  const char* weather;
  const char* latitude;
  int result;
};

// The limits at start-up: 120 F, -60 F, 99 tenths of rain, 99 mph, 1024 miles.
TEST_F(ReceivedWeather, ReportsPassingALimitRaiseTheAlarm) {
  const std::vector<AlarmCase> cases = {
      {"_090/010/T119/R02", "3910.00N", 0},  {"_090/010/T120/R02", "3910.00N", 12},
      {"_090/010/T-60/R02", "3910.00N", 0},  {"_090/010/T-61/R02", "3910.00N", 12},
      {"_090/098/T065/R02", "3910.00N", 0},  {"_090/099/T065/R02", "3910.00N", 12},
      {"_090/010/T065/R98", "3910.00N", 0},  {"_090/010/T065/R99", "3910.00N", 12},
      {"_090/010/T065/P99", "3910.00N", 0},  // rain of 24 hours is no alarm
      {"_090/010/T125/R02", "5700.00N", 0},  // 18 degrees north of the map centre: beyond 1024 miles
      {"_090/010/T125/R02", "5600.00N", 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WxAlarmTest(WeatherRecord(c.weather, c.latitude)), c.result) << c.weather << " " << c.latitude;
  }
  // Through the receive routine the alarmed station becomes AlarmIndex.
  Receive("W3WX>ZOLT:@141015/3910.00N/07630.00W_090/010/T125/R02 hot");
  EXPECT_EQ(station.alarm_index, 1);
}

TEST_F(ReceivedWeather, WindLimitZeroSwitchesTheWindAlarmOff) {
  station.wind_limit = 0;
  EXPECT_EQ(WxAlarmTest(WeatherRecord("_090/150/T065/R02")), 0);
}

// ---- The own weather station ----

class OwnWeatherStation : public Weather {
 protected:
  void SetUp() override {
    Weather::SetUp();
    auto port = std::make_unique<platform::MemorySerialPort>();
    aux_ = port.get();
    platform::host().aux_port = std::move(port);
    station.wx_on = base::kTrue;
    station.aux_interval = 20;
    station.stamp_recv = "141025 ";
  }
  platform::MemorySerialPort* aux_ = nullptr;
};

TEST_F(OwnWeatherStation, ReadingGoesIntoTheOwnRecord) {
  // More than 19 characters wait after the first line: the second is read.
  aux_->Feed(Raw('*', '4', "0A", "50") + "\r\n" + Raw('*', '8', "0C", "50") + "\r\n" +
             Raw('*', '8', "0D", "50") + "\r\n");
  decode::PollAuxiliary();
  const Record80& own = station.posit_list[0];
  EXPECT_EQ(base::RTrim(own.From(44)), "_180/012/T024/U-II(auto)");
  EXPECT_EQ(own.Get(19, 6), "141025");
  EXPECT_EQ(own.Get(26, 18), "3900.00N/07600.00W");
  EXPECT_TRUE(zolt::testing::ShowsText(1, 17, " N0CALL   180:12 MPH 024F \xF8       "));
}

TEST_F(OwnWeatherStation, GridPositionsKeepTheReportTime) {
  station.grid_posits = base::kTrue;
  aux_->Feed(Raw('*', '4', "0A", "50") + "\r\n" + Raw('*', '4', "0A", "50") + "\r\n");
  decode::PollAuxiliary();
  EXPECT_EQ(station.posit_list[0].Get(19, 6), "141020");
  EXPECT_EQ(station.posit_list[0].Get(44, 4), "_090");
}

TEST_F(OwnWeatherStation, OtherLinesAreShownAsTheStationsMessage) {
  const Record80 before = station.posit_list[0];
  aux_->Feed("WX STATION STARTING UP\r\n");
  decode::PollAuxiliary();
  EXPECT_EQ(station.posit_list[0], before);
  EXPECT_TRUE(zolt::testing::ShowsText(1, 17, "WX STATION STARTING UP"));
}

TEST_F(OwnWeatherStation, PolledOnlyEveryAuxInterval) {
  station.aux_poll_time = kNow - 10;
  aux_->Feed(Raw('*', '4', "0A", "50") + "\r\n" + Raw('*', '4', "0A", "50") + "\r\n");
  decode::PollAuxiliary();
  EXPECT_EQ(station.posit_list[0].Get(44, 8), "-NewUser");
}

}  // namespace
}  // namespace zolt::decode::testing
