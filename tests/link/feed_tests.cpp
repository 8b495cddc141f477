// The internet feed against the simulator's feed server on 127.0.0.1: the
// login line, the traffic taken as radio lines are (server notes on the
// status row only), today's forms landing in the tables as from the radio
// with no control character kept, a server that keeps closing the
// connection, and the feed beside a radio TNC, sending the station's own
// packets with a passcode.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/state.h"
#include "base/tables.h"
#include "core/dump.h"
#include "decode/receive.h"
#include "link/feed.h"
#include "link/serial_link.h"
#include "link/tnc_setup.h"
#include "link/transmit.h"
#include "link_fixture.h"
#include "platform/headless_driver.h"
#include "platform/socket.h"
#include "simulator_process.h"

namespace zolt::link {
namespace {

using testing::LinkTest;
using testing::ReadFile;
using zolt::testing::WaitUntil;
using zolt::testing::kSimulator;
using zolt::testing::Simulator;

TEST(FeedPasscode, IsTheOneServersExpectForTheCallsign) {
  EXPECT_EQ(FeedPasscode("N0CALL"), 13023);
  EXPECT_EQ(FeedPasscode("n0call-9"), 13023) << "case and SSID make no difference";
  EXPECT_EQ(FeedPasscode(""), 0x73E2 & 0x7FFF);
}

class FeedTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    if (!testing::fs::exists(kSimulator)) GTEST_SKIP() << "build zolt-tncsim first";
    testing::UseRealMachine();
    station.view_lat = 38.98f;
    station.view_long = 76.49f;
    station.view_range = 50;
    station.xmt_on = 0;
  }
  void TearDown() override {
    platform::host().feed_port.reset();
    LinkTest::TearDown();
  }
  std::string Traffic(const std::string& text) {
    const auto path = dir_ / "traffic.txt";
    std::ofstream(path) << text;
    return path.string();
  }
  // Runs reception until `done` holds.
  template <typename Done>
  bool ReceiveUntil(Done done) {
    return WaitUntil([&] {
      decode::ReceiveLines();
      decode::ReceiveFeedLines();
      return done();
    });
  }
};

TEST_F(FeedTest, LogsInAndTakesTheTrafficAsRadioLines) {
  Simulator server;
  const auto log = dir_ / "server.log";
  const std::string long_line = "W3LNG>ZOLT:" + std::string(3000, 'x');
  ASSERT_TRUE(server.Start({"--feed-server", "0", "--log", log.string(), "--open-timeout", "20", "--traffic",
                            // Long after the station's set-up, which flushes
                            // what comes before it is done.
                            Traffic("+3 # a feed server's note\n"
                                    "+0.05 W3ABC>ZOLT,TCPIP*,qAC,T2TEST:!3858.70N/07629.50W-Feed one\n"
                                    "+0.05 " + long_line + "\n"
                                    "+0.05 \x01\x02\xff\xfe garbage\n"
                                    "+0.05 K9XYZ-9>ZOLT,qAR,W3ABC:!3859.00N/07630.00W>Feed two\n"
                                    "+0.05 # last\x03note\n")}));
  station.tnc_port = "feed:" + server.path();
  ASSERT_TRUE(OpenTncPort());
  InitTnc();
  FlushTncInput();  // as the start-up does
  // The server's note is shown as text: its control character is a blank.
  ASSERT_TRUE(ReceiveUntil([] { return station.feed_status == "# last note"; })) << station.feed_status;
  EXPECT_NE(ReadFile(log).find(" login user N0CALL pass -1 vers ZOLT 6.5 filter r/38.98/-76.49/80\n"),
            std::string::npos)
      << ReadFile(log);
  ASSERT_EQ(station.posit_count, 2);
  EXPECT_EQ(station.posit_list[1].Get(1, 10), "W3ABC     ");
  EXPECT_EQ(station.posit_list[2].Get(1, 10), "K9XYZ-9   ");
  for (const std::string& seen : station.view_ring)
    EXPECT_TRUE(seen.empty() || seen[0] != '#') << "a server note is not decoded: " << seen;
  EXPECT_EQ(station.packet_count, 3) << "the over-long line is dropped, the garbage taken as a line";
  EXPECT_EQ(ReadFile(log).find("TCPIP*:"), std::string::npos) << "receive-only: nothing is sent";
}

// The range filter is in kilometres; a view moved by more than a quarter of
// its range gives the server one "#filter", and the next change waits for
// the minute to pass.
TEST_F(FeedTest, RangeFilterInKilometresFollowsTheMapAtMostOnceAMinute) {
  Simulator server;
  const auto log = dir_ / "server.log";
  ASSERT_TRUE(server.Start({"--feed-server", "0", "--log", log.string(), "--open-timeout", "20"}));
  station.tnc_port = "feed:" + server.path();
  station.feed_passcode = std::to_string(FeedPasscode("N0CALL"));
  ASSERT_TRUE(OpenTncPort());
  InitTnc();
  ASSERT_TRUE(WaitUntil([&] {
    platform::host().tnc_port->Available();
    return ReadFile(log).find(" login user N0CALL pass 13023 vers ZOLT 6.5 filter r/38.98/-76.49/80\n") !=
           std::string::npos;
  })) << ReadFile(log);
  const auto filters = [&] {
    const std::string logged = ReadFile(log);
    std::vector<std::string> found;
    for (size_t at = 0; (at = logged.find(" #filter ", at)) != std::string::npos; ++at)
      found.push_back(logged.substr(at + 1, logged.find('\n', at) - at - 1));
    return found;
  };
  // A tenth of the range is no move; the range itself is unchanged.
  station.view_lat += 0.07f;
  platform::host().tnc_port->Available();
  // Half the range north: the filter follows.
  station.view_lat = 38.98f + 0.36f;
  ASSERT_TRUE(WaitUntil([&] {
    platform::host().tnc_port->Available();
    return !filters().empty();
  }));
  // Within the minute a new range waits; a packet sent after it reaches the
  // server first.
  station.view_range = 100;
  for (int i = 0; i < 20; ++i) platform::host().tnc_port->Available();
  ASSERT_TRUE(SendBeacon(true));
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(log).find("TCPIP*:@") != std::string::npos; }));
  EXPECT_EQ(filters(), std::vector<std::string>{"#filter r/39.34/-76.49/80"}) << ReadFile(log);
}

// A message in today's form from the feed is acknowledged in today's form
// with its whole ID, and the acknowledgement reaches the server.
TEST_F(FeedTest, TodaysMessageFromTheFeedIsAcknowledgedBackToTheServer) {
  Simulator server;
  const auto log = dir_ / "server.log";
  ASSERT_TRUE(server.Start({"--feed-server", "0", "--log", log.string(), "--open-timeout", "20", "--loop", "--traffic",
                            Traffic("+1 W3NET>ZOLT,TCPIP*,qAC,T2TEST::N0CALL   :hello over the net{Ab3d5\n")}));
  station.todays_forms = base::kTrue;
  station.xmt_on = base::kTrue;
  station.tnc_port = "feed:" + server.path();
  station.feed_passcode = std::to_string(FeedPasscode("N0CALL"));
  ASSERT_TRUE(OpenTncPort());
  InitTnc();
  FlushTncInput();  // as the start-up does
  ASSERT_TRUE(ReceiveUntil([] { return station.traffic_count == 1; })) << station.view_ring[0];
  EXPECT_EQ(station.traffic_lines[1], "W3NET    :hello over the net{Ab3d5");
  EXPECT_TRUE(WaitUntil([&] {
    platform::host().tnc_port->Available();
    return ReadFile(log).find(" N0CALL>ZOLT,TCPIP*::W3NET    :ackAb3d5\n") != std::string::npos;
  })) << ReadFile(log);
}

// The packets of today's forms, one of each, as an example file holds them
// (CR LF ends; bytes 0x1C-0x1F inside some are data), and the station or
// object each places with its position (degrees, north and east positive).
const testing::fs::path kToday = testing::fs::path(ZOLT_SOURCE_DIR) / "tests" / "scripts" / "data" / "today";

struct Placed {
  std::string name;
  double latitude, longitude;
};

std::vector<Placed> ReadPlaced() {
  std::vector<Placed> rows;
  std::istringstream in(ReadFile(kToday / "expected.tsv"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    std::string number, name, latitude, longitude;
    std::getline(cells, number, '\t');
    std::getline(cells, name, '\t');
    std::getline(cells, latitude, '\t');
    std::getline(cells, longitude, '\t');
    rows.push_back({name, std::stod(latitude), std::stod(longitude)});
  }
  return rows;
}

bool HoldsControlCharacter(std::string_view text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  return false;
}

// Today's forms over the feed go the radio's way: each example lands in the
// position table where it belongs (the third party's inner station, the
// destination-encoded positions whose bytes hold 0x1C-0x1F), a status report
// is the station's beacon text, and no control character of them reaches a
// record, the VIEW ring or the dump.
TEST_F(FeedTest, TodaysFormsFromTheFeedLandInTheTablesAsFromTheRadio) {
  std::string traffic = "+3 # today's forms\n";
  const std::string examples = ReadFile(kToday / "examples.tnc");
  for (size_t start = 0, end; (end = examples.find("\r\n", start)) != std::string::npos; start = end + 2)
    traffic += "+0.05 " + examples.substr(start, end - start) + "\n";
  traffic +=
      "+0.05 N0TSR>APZ016,TCPIP*,qAC,T2TEST:>221830zNet\x07"
      "at eight\x7f\n";
  traffic += "+0.05 N0TSS>APZ016,TCPIP*,qAC,T2TEST:}N1TSS>APRS,TCPIP,N0TSS*:>Gateway\x1bstatus\n";
  traffic += "+0.05 N0TSS>APZ016,TCPIP*,qAC,T2TEST:}N1TSB>SXUX7P,TCPIP,N0TSS*:`h9Q\x1fTO>/\"4+}mobile\n";
  traffic +=
      "+0.05 N0TSS>APZ016,TCPIP*,qAC,T2TEST:}N1TSC>APZ016,TCPIP,N0TSS*:;LEADER   *221830z/9(HZ<Q[cE   lead\n";
  traffic +=
      "+0.05 N0TSS>APZ016,TCPIP*,qAC,T2TEST:}N1TSD>APZ016,TCPIP,N0TSS*:)AID#9!3857.00N\\07629.00Wa aid\n";
  traffic += "+0.05 # done\n";
  Simulator server;
  ASSERT_TRUE(server.Start({"--feed-server", "0", "--open-timeout", "20", "--traffic", Traffic(traffic)}));
  station.beacons_only = base::kTrue;  // the destination filter a first run leaves on
  station.tnc_port = "feed:" + server.path();
  ASSERT_TRUE(OpenTncPort());
  InitTnc();
  FlushTncInput();  // as the start-up does
  ASSERT_TRUE(ReceiveUntil([] { return station.feed_status == "# done"; })) << station.feed_status;

  const auto index_of = [](const std::string& name) {
    for (int i = 1; i <= station.posit_count; ++i)
      if (base::RTrim(station.posit_list[i].Get(1, 10)) == name) return i;
    return -1;
  };
  std::vector<Placed> placed = ReadPlaced();
  ASSERT_EQ(placed.size(), 17u);
  // Through a gateway: a destination-encoded position, an object, an item.
  placed.push_back({"N1TSB", 38.97833, -76.49217});
  placed.push_back({"LEADER", 42.36010, -71.05890});
  placed.push_back({"AID#9", 38.95000, -76.48333});
  for (const Placed& p : placed) {
    const int i = index_of(p.name);
    ASSERT_GT(i, 0) << p.name << " is not in the position table";
    const base::Record80& record = station.posit_list[i];
    // Within a hundredth of a minute (and the rounding of the decimals given).
    EXPECT_NEAR(base::RecordLatitude(record), p.latitude, 0.0105 / 60) << record.view();
    EXPECT_NEAR(base::RecordLongitude(record), -p.longitude, 0.0105 / 60) << record.view();
  }
  const auto latest_text = [](const std::string& name) {
    for (int i = 1; i <= station.latest_count; ++i)
      if (base::RTrim(station.latest_list[i].Get(1, 10)) == name)
        return std::string(station.latest_list[i].Trimmed());
    return std::string();
  };
  EXPECT_NE(latest_text("N0TSR").find("Net at eight"), std::string::npos) << latest_text("N0TSR");
  EXPECT_NE(latest_text("N1TSS").find("Gateway status"), std::string::npos) << latest_text("N1TSS");
  for (const std::string& seen : station.view_ring) EXPECT_FALSE(HoldsControlCharacter(seen)) << seen;
  const std::string dump = core::DumpText();
  EXPECT_FALSE(HoldsControlCharacter(dump));
}

TEST_F(FeedTest, AServerThatClosesIsLoggedInAgainAfterGrowingWaits) {
  Simulator server;
  const auto log = dir_ / "server.log";
  ASSERT_TRUE(server.Start({"--feed-server", "0", "--close-after", "1", "--log", log.string(), "--open-timeout", "20",
                            "--traffic", Traffic("+0.5 W3ABC>ZOLT:>status\n"), "--loop"}));
  station.feed_filter = "m/100";
  station.tnc_port = "feed:" + server.path();
  ASSERT_TRUE(OpenTncPort());
  // The state changes only while the link is read, at most once a read: the
  // server closes half a second after each login, long after the read that
  // connected has seen the connection up.
  std::vector<std::string> states;
  WaitUntil([&] {
    platform::host().tnc_port->Available();
    if (states.empty() || states.back() != station.feed_link_state) states.push_back(station.feed_link_state);
    return states.size() >= 5;
  });
  const std::string name = "feed feed:" + server.path();
  EXPECT_EQ(states, (std::vector<std::string>{name + " up", name + " lost, retry in 1 s", name + " up",
                                              name + " lost, retry in 2 s", name + " up"}));
  // The last login reaches the server's log a moment after the station
  // saw the connection up.
  const auto logins = [&] {
    const std::string logged = ReadFile(log);
    size_t count = 0;
    for (size_t at = 0; (at = logged.find(" login user N0CALL pass -1 vers ZOLT 6.5 filter m/100\n", at)) !=
                        std::string::npos;
         ++at)
      ++count;
    return count;
  };
  WaitUntil([&] { return logins() >= 3; });
  EXPECT_EQ(logins(), 3u) << ReadFile(log);
}

TEST_F(FeedTest, BesideARadioTncBothFillTheTablesAndOwnPacketsGoToBoth) {
  Simulator radio, server;
  const auto radio_log = dir_ / "radio.log", server_log = dir_ / "server.log";
  // Each plays its station again and again: the set-up's flush, however
  // late it comes, loses neither for good.
  ASSERT_TRUE(radio.Start({"--log", radio_log.string(), "--open-timeout", "20", "--loop", "--traffic",
                           Traffic("+1 W3RAD>ZOLT,RELAY*:!3858.70N/07629.50W-On the radio\n")}));
  ASSERT_TRUE(server.Start({"--feed-server", "0", "--log", server_log.string(), "--open-timeout", "20", "--loop",
                            "--traffic", Traffic("+1 W3NET>ZOLT,TCPIP*:!3859.70N/07629.50W-On the feed\n")}));
  station.tnc_port = radio.path();
  station.feed_link = "feed:" + server.path();
  station.feed_passcode = std::to_string(FeedPasscode("N0CALL"));
  OpenPorts();
  FlushTncInput();  // as the start-up does
  ASSERT_TRUE(platform::host().feed_port);
  ASSERT_TRUE(ReceiveUntil([] { return station.posit_count == 2; }))
      << station.view_ring[0] << "\n" << station.view_ring[1] << "\n" << station.feed_link_state;
  ASSERT_TRUE(SendBeacon(true));
  EXPECT_TRUE(WaitUntil([&] {
    return ReadFile(radio_log).find(" N0CALL>ZOLT,RELAY:@141020/ZOLT 6.5 on line.\n") != std::string::npos;
  })) << ReadFile(radio_log);
  WaitUntil([&] { return ReadFile(server_log).find(":@141020/ZOLT 6.5 on line.\n") != std::string::npos; });
  const std::string logged = ReadFile(server_log);
  EXPECT_NE(logged.find(" login user N0CALL pass 13023 vers ZOLT 6.5 filter r/38.98/-76.49/80\n"),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find(" N0CALL>ZOLT,TCPIP*:@141020/ZOLT 6.5 on line.\n"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("MYCALL"), std::string::npos) << "no TNC command reaches the server";
}

}  // namespace
}  // namespace zolt::link
