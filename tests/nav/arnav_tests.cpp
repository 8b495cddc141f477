// ARNAV bursts arriving on the TNC channel: the report of the sending
// station with course, speed and altitude, the waypoint's own report, the
// values kept between bursts, and bursts of any content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../decode/decode_fixture.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "decode/receive.h"
#include "nav/arnav.h"
#include "platform/serial.h"

namespace zolt::nav {
namespace {

using base::station;

class Arnav : public decode::testing::MemoryTncTest {
 protected:
  void SetUp() override {
    MemoryTncTest::SetUp();
    station.arnav_on = base::kTrue;
  }
  // A burst as the TNC prints it: the packet with STX and the first record,
  // then the unit's further records, all arriving at once.
  void Burst(const std::string& first_record, const std::string& records) {
    tnc_->Feed("W3ABC>ZOLT:\x02" + first_record + "\r" + records);
    decode::ReceiveLines();
  }
  std::string Record(const std::string& call) {
    const int i = base::FindPosit(call);
    return i > 0 ? station.posit_list[i].str() : "";
  }
};

// Columns: 18-25 the report time, 26-43 the position, 44 the symbol ("'"
// for SSID 0), then course/speed, the altitude and the tag.
TEST_F(Arnav, BurstBecomesTheStationsTimeStampedReport) {
  Burst("AN 39 1234", "BW 076 3012\rC123\rD045\r@b 01234\r@x 99999\rZjunk\r");
  const std::string r = Record("W3ABC");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.substr(17, 8), "@141020/");
  EXPECT_EQ(r.substr(25, 18), "3912.34N/07630.12W");
  EXPECT_EQ(r.substr(43, 1), "'");
  EXPECT_EQ(r.substr(44, 30), "123/045/ALT=01234/ARNAV data  ");
}

TEST_F(Arnav, DashedCourseReportsCourseZero) {
  Burst("AN 39 1234", "BW 076 3012\rC---\rD010\r");
  EXPECT_EQ(Record("W3ABC").substr(44, 18), "000/010/ARNAV data");
}

TEST_F(Arnav, WaypointGetsAReportOfItsOwn) {
  Burst("AN 39 1234", "BW 076 3012\rWHOME1 N 39 1000 W 076 2000\r");
  const std::string w = Record("HOME1");
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.substr(25, 18), "3910.00N/07620.00W");
  EXPECT_EQ(w.substr(43, 9), "oWayPoint");
}

// The longitude lasts from one burst to the next; a burst that does not
// begin with a latitude record reports latitude 0 unless one follows.
TEST_F(Arnav, PositionTextsCarryOverBetweenBursts) {
  Burst("AN 39 1234", "BW 076 3012\r");
  Burst("C090", "D005\r");
  EXPECT_EQ(Record("W3ABC").substr(25, 18), "0000.00N/07630.12W");
  Burst("C090", "AS 12 3456\r");
  EXPECT_EQ(Record("W3ABC").substr(25, 18), "1234.56S/07630.12W");
}

// Records of any content keep the report's columns; a unit that never stops
// sending does not hold reception.
TEST_F(Arnav, BurstsOfAnyContentAreHandled) {
  Burst("A", "B\rC\rD\rW\r@b\r\x01\x02\x03\r" + std::string(300, 'A') + "\r");
  const std::string r = Record("W3ABC");
  EXPECT_TRUE(r.empty() || r.size() == 80u);
  std::string endless;
  for (int i = 0; i < 2000; ++i) endless += "D010\r";
  Burst("AN 39 1234", endless);
  EXPECT_EQ(Record("W3ABC").substr(25, 8), "3912.34N");
}

// Without ARNAV the burst mark is a control character like any other: the
// beacon text keeps a blank in its place.
TEST_F(Arnav, WithoutArnavOnTheLineIsAnOrdinaryBeacon) {
  station.arnav_on = base::kFalse;
  Burst("AN 39 1234", "");
  EXPECT_TRUE(Record("W3ABC").empty());
  const int latest = base::FindLatest("W3ABC");
  ASSERT_GT(latest, 0);
  EXPECT_EQ(station.latest_list[latest].Get(18, 11), " AN 39 1234");
}

}  // namespace
}  // namespace zolt::nav
