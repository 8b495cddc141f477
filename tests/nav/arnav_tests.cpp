// ARNAV bursts arriving on the TNC channel: the report of the sending
// station with course, speed and altitude, the waypoint's own report, the
// values kept between bursts, and bursts of any content.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A report holds only its own burst's records: a burst without a latitude
// or a longitude record gives no position (the station keeps the one it
// had, its text says why), and never the one an earlier burst gave.
TEST_F(Arnav, EachBurstReportsOnlyItsOwnRecords) {
  Burst("AN 39 1234", "BW 076 3012\r");
  struct Case {
    const char* first;
    const char* records;
    const char* position;  // empty: none reported
  };
  const std::vector<Case> cases = {{"C090", "D005\r", ""},
                                   {"C090", "AS 12 3456\r", ""},
                                   {"BE 010 2000", "AS 12 3456\r", ""},
                                   {"C090", "AS 12 3456\rBE 010 2000\r", "1234.56S/01020.00E"}};
  for (const Case& c : cases) {
    const std::string before = Record("W3ABC").substr(25, 18);
    Burst(c.first, c.records);
    const std::string position = *c.position ? c.position : before;
    EXPECT_EQ(Record("W3ABC").substr(25, 18), position) << c.first << " " << c.records;
    const int latest = base::FindLatest("W3ABC");
    ASSERT_GT(latest, 0);
    if (!*c.position) {
      EXPECT_EQ(station.latest_list[latest].Get(18, 29), "ARNAV data without a position") << c.records;
    }
  }
}

// A burst ends at its last record: the packets printed right behind it are
// received as packets, none read as a record and none lost.
TEST_F(Arnav, PacketsBehindABurstAreReceived) {
  Burst("AN 39 1234", "BW 076 3012\rWHOME1 N 39 1000 W 076 2000\r"
                      "W1AW>BEACON:Newington club station\r"
                      "K1ABC>ZOLT:!4140.00N/07243.00W-next one\r");
  EXPECT_EQ(Record("W3ABC").substr(25, 18), "3912.34N/07630.12W");
  EXPECT_EQ(Record("HOME1").substr(25, 18), "3910.00N/07620.00W");
  EXPECT_TRUE(Record("1AW>B").empty());
  const int beacon = base::FindLatest("W1AW");
  ASSERT_GT(beacon, 0);
  EXPECT_EQ(station.latest_list[beacon].Get(18, 24), "Newington club station  ");
  EXPECT_EQ(Record("K1ABC").substr(25, 18), "4140.00N/07243.00W");
}

// What arrives while the burst's end is awaited: the unit's late records
// are discarded, the packet behind them is received.
TEST_F(Arnav, LateRecordsGoButThePacketBehindThemIsReceived) {
  class LateDriver : public decode::testing::VirtualDriver {
   public:
    explicit LateDriver(platform::MemorySerialPort& tnc) : tnc_(tnc) {}
    void Sleep(double seconds) override {
      // The wait for the burst's end is the 0.3-second one.
      if (seconds > 0.25 && !fed_) tnc_.Feed("D099\rK1ABC>ZOLT:!4140.00N/07243.00W-came late\r");
      fed_ = fed_ || seconds > 0.25;
      VirtualDriver::Sleep(seconds);
    }

   private:
    platform::MemorySerialPort& tnc_;
    bool fed_ = false;
  };
  platform::host().driver = std::make_unique<LateDriver>(*tnc_);
  Burst("AN 39 1234", "BW 076 3012\rD045\r");
  EXPECT_EQ(Record("W3ABC").substr(44, 18), "/045/ARNAV data   ");
  EXPECT_EQ(Record("K1ABC").substr(25, 18), "4140.00N/07243.00W");
}

// Records of any content keep the report's columns; a unit that never stops
// sending does not hold reception.
TEST_F(Arnav, BurstsOfAnyContentAreHandled) {
  Burst("A", "B\rC\rD\rW\r@b\r\x01\x02\x03\r" + std::string(300, 'A') + "\r");
  const std::string r = Record("W3ABC");
  EXPECT_TRUE(r.empty() || r.size() == 80u);
  std::string endless;
  for (int i = 0; i < 2000; ++i) endless += "D010\r";
  Burst("AN 39 1234", "BW 076 3012\r" + endless);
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
