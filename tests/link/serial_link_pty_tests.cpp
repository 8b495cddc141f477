// The station's ports on real pseudo-terminals, driven by main loop passes
// on the virtual clock: a TNC on COM4 beside a GPS on COM3, the HSP switching
// of a port shared by GPS and TNC, and real receivers' sentences.
#include <fstream>
#include <string>
#include <vector>

#include "base/state.h"
#include "core/main_loop.h"
#include "link/serial_link.h"
#include "link_fixture.h"
#include "pty_station.h"

namespace zolt::link {
namespace {

using testing::AdvanceClock;
using testing::ClockSeconds;
using testing::PtyStationTest;
using testing::SecondsOfDay;
using testing::ShowsText;

const std::string kRmc = "$GPRMC,102030,A,3858.70,N,07629.50,W,000.0,000.0,140324,,*00\r\n";

// DGPS corrections heard on the TNC line go to the receiver's line byte for
// byte: every byte from 0x40 to 0x7F is data there, the last one too.
TEST_F(PtyStationTest, DgpsCorrectionsReachTheReceiverUnchanged) {
  auto& h = platform::host();
  h.com_devices[3] = tnc_.slave_path();
  h.com_devices[2] = aux_.slave_path();
  station.tnc_port = "COM4:";
  station.aux_port = "COM3:";
  station.gps_on = base::kTrue;
  station.dgps_on = base::kTrue;
  station.aux_interval = 30;
  OpenPorts();
  ASSERT_TRUE(h.tnc_port);
  ASSERT_TRUE(h.aux_port);
  tnc_.Received();
  aux_.Received();
  std::string corrections;
  for (int c = 0x40; c <= 0x7F; ++c) corrections += static_cast<char>(c);
  tnc_.Deliver("W3ABC>DGPS,WIDE2-1:" + corrections + "\r");
  core::MainLoopPass();
  EXPECT_EQ(station.packet_count, 1);
  EXPECT_EQ(aux_.Received(), corrections);
  // What the station keeps of the line holds no control character.
  EXPECT_EQ(station.view_ring[0].find('\x7f'), std::string::npos);
}

TEST_F(PtyStationTest, TncOnCom4AndGpsOnCom3EachWorkOnTheirOwnLine) {
  auto& h = platform::host();
  h.com_devices[3] = tnc_.slave_path();
  h.com_devices[2] = aux_.slave_path();
  station.tnc_port = "COM4:";
  station.aux_port = "COM3:";
  station.gps_on = base::kTrue;
  station.aux_interval = 30;
  OpenPorts();
  ASSERT_TRUE(h.tnc_port);
  ASSERT_TRUE(h.aux_port);
  EXPECT_EQ(station.mcr_port, 748);
  EXPECT_EQ(station.bios_com_low[1], 0xE8) << "COM4 through the COM2 driver";
  EXPECT_EQ(station.bios_com_low[0], 0xE8) << "COM3 through the COM1 driver";
  const std::string set_up = tnc_.Received();
  EXPECT_TRUE(set_up.starts_with("\x03"));
  EXPECT_NE(set_up.find("MYCALL N0CALL\r"), std::string::npos);
  EXPECT_TRUE(set_up.ends_with("conv\r")) << set_up;
  EXPECT_EQ(aux_.Received(), "") << "the TNC set-up goes to the TNC alone";

  // A packet on the TNC line and a fix on the GPS line, taken in one pass.
  station.aux_last_read = SecondsOfDay() - 31;
  tnc_.Deliver("W3ABC>ZOLT,RELAY*:!3858.70N/07629.50W-Test\r");
  aux_.Deliver(kRmc);
  core::MainLoopPass();
  EXPECT_EQ(station.packet_count, 1);
  EXPECT_EQ(station.view_ring[0], "W3ABC>ZOLT,RELAY*:!3858.70N/07629.50W-Test");
  EXPECT_EQ(station.gps_seen, base::kTrue);
  EXPECT_NEAR(station.aux_last_read, SecondsOfDay(), 0.01);
  EXPECT_EQ(h.aux_port->Available(), 0);

  // The next fix waits for AuxInterval; the TNC line never waits.
  station.gps_seen = base::kFalse;
  aux_.Deliver(kRmc);
  tnc_.Deliver("W3XYZ>ZOLT:>second\r");
  AdvanceClock(10);
  core::MainLoopPass();
  EXPECT_EQ(station.packet_count, 2);
  EXPECT_EQ(station.view_ring[1], "W3XYZ>ZOLT:>second");
  EXPECT_EQ(h.aux_port->Available(), static_cast<int>(kRmc.size()));
  AdvanceClock(21);
  core::MainLoopPass();
  EXPECT_EQ(station.gps_seen, base::kTrue);
  EXPECT_EQ(h.aux_port->Available(), 0);
  // (The channel load restarts its line count every 15 s, so the VIEW ring
  // tells what the TNC reader took.)
  EXPECT_EQ(station.view_ring[2], "") << "no GPS sentence reached the TNC reader";

  RestoreBiosComTable();
  EXPECT_EQ(station.bios_com_low[0], 0xF8);
  EXPECT_EQ(station.bios_com_low[1], 0xF8);
}

// A TNC that ends its lines with CR LF (as the simulator does, or a TNC
// whose AUTOLF stays on): the line feed after the last line of a burst is
// no line of its own, so the pass neither waits for it nor counts it.
TEST_F(PtyStationTest, CrLfLineEndsCostNoWaitAndNoEmptyPacket) {
  OpenTncOnCom1();
  core::MainLoopPass();  // the periodic tasks, due at once, done before
  tnc_.Deliver("W3ABC>ZOLT:>one\r\nW3XYZ>ZOLT:>two\r\n");
  const double start = ClockSeconds();
  core::MainLoopPass();
  EXPECT_LT(ClockSeconds() - start, 0.1) << "the loop waited for a line after the last line feed";
  EXPECT_EQ(station.packet_count, 2);
  EXPECT_EQ(station.view_ring[0], "W3ABC>ZOLT:>one");
  EXPECT_EQ(station.view_ring[1], "W3XYZ>ZOLT:>two");
  EXPECT_EQ(station.view_ring[2], "");
  EXPECT_TRUE(station.rx_pending.empty());

  // The line feed in a read of its own, ahead of the next line.
  tnc_.Deliver("\n");
  tnc_.Deliver("W3ABC>ZOLT:>three\r");
  core::MainLoopPass();
  EXPECT_EQ(station.packet_count, 3);
  EXPECT_EQ(station.view_ring[2], "W3ABC>ZOLT:>three");
}

// One port, GPS and TNC behind a DTR switch: 30 s on the TNC side, then the
// GPS side until a sentence has been decoded, or 2 s without one.
TEST_F(PtyStationTest, HspCycleWithAuxInterval30OnARealLine) {
  station.hsp_on = station.gps_via_tnc = base::kTrue;
  station.aux_interval = 30;
  OpenTncOnCom1();
  station.aux_last_read = SecondsOfDay();
  ASSERT_TRUE(TncDtr());

  AdvanceClock(20);
  tnc_.Deliver("W3ABC>ZOLT:>on the TNC side\r");
  core::MainLoopPass();
  EXPECT_EQ(station.view_ring[0], "W3ABC>ZOLT:>on the TNC side");
  AdvanceClock(9);
  core::MainLoopPass();
  EXPECT_TRUE(TncDtr()) << "29 s: still the TNC";

  AdvanceClock(1.5);
  core::MainLoopPass();
  EXPECT_FALSE(TncDtr()) << "30.5 s: the GPS side";
  EXPECT_TRUE(ShowsText(1, 61, "Toggling for NMEA"));  // inside the frame's sides
  const double switched = SecondsOfDay();

  // The GPS speaks on the shared line; its sentence is decoded and the
  // decoder hands the line back to the TNC at once.
  AdvanceClock(0.5);
  tnc_.Deliver(kRmc);
  core::MainLoopPass();
  EXPECT_EQ(station.gps_seen, base::kTrue);
  EXPECT_TRUE(TncDtr());
  EXPECT_TRUE(TncRts());
  EXPECT_NEAR(station.aux_last_read, SecondsOfDay(), 0.05);
  EXPECT_LT(SecondsOfDay() - switched, 2);
  EXPECT_EQ(platform::host().tnc_port->Available(), 0);

  // A GPS that stays silent: back to the TNC once more than 2 s have passed.
  AdvanceClock(30.5);
  core::MainLoopPass();
  ASSERT_FALSE(TncDtr());
  AdvanceClock(1.5);
  core::MainLoopPass();
  EXPECT_FALSE(TncDtr());
  AdvanceClock(1);
  core::MainLoopPass();
  EXPECT_TRUE(TncDtr());
  EXPECT_TRUE(TncRts());
  EXPECT_NEAR(station.aux_last_read, SecondsOfDay(), 0.01);

  // Once back, the line is the TNC's again.
  tnc_.Deliver("W3XYZ>ZOLT:>back on the TNC\r");
  core::MainLoopPass();
  EXPECT_EQ(station.view_ring[2], "W3XYZ>ZOLT:>back on the TNC");
}

// The sentences of a receiver capture (tests/link/nmea, recorded from real
// receivers), each ended with CR LF as the receiver sent it.
std::vector<std::string> CapturedSentences(const std::string& name) {
  std::ifstream in(std::string(ZOLT_SOURCE_DIR) + "/tests/link/nmea/" + name);
  std::vector<std::string> sentences;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') sentences.push_back(line + "\r\n");
  return sentences;
}

// Real receivers on a 4800-baud line, their captures replayed at the pace
// of the line (about 480 characters a second), each sentence arriving in
// two pieces as a UART hands it over. Receivers differ in which sentence
// leads each second's burst, and one starts without a fix; with each the
// own station is placed from its fixes.
TEST_F(PtyStationTest, RealReceiversPlaceTheOwnStationWhicheverSentenceLeads) {
  struct Case {
    const char* capture;
    const char* leader;
    const char* position;
  } const cases[] = {
      {"garmin17n.log", "RMC first", "5213.14N/02100.65E"},
      {"bu353s4.log", "GGA first", "3747.08S/17518.89E"},
      {"foretrex-201.log", "RMC first, no fix at first", "5504.43N/01025.53E"},
  };
  constexpr double kCharsPerSecond = 480;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.capture) + ": " + c.leader);
    auto& timeline = StationWithGpsOnCom2(2);
    const std::vector<std::string> sentences = CapturedSentences(c.capture);
    ASSERT_FALSE(sentences.empty());
    double at_s = 0;
    for (const std::string& sentence : sentences) {
      const size_t half = sentence.size() / 2;
      for (const std::string& piece : {sentence.substr(0, half), sentence.substr(half)}) {
        at_s += static_cast<double>(piece.size()) / kCharsPerSecond;
        timeline.At(at_s, [this, piece] { aux_.Deliver(piece); });
      }
    }
    PassUntil(timeline, at_s);
    EXPECT_EQ(station.posit_list[0].Get(26, 18), c.position) << station.posit_list[0].str();
    EXPECT_EQ(station.own_pos_unset, base::kFalse);
    platform::host().aux_port.reset();
  }
}

// The same receivers through every fix sentence of their bursts: once the
// own record has a course and speed, each later fix keeps them (a GGA or
// GLL carries none), written as three digits each.
TEST_F(PtyStationTest, RealReceiversKeepTheOwnCourseAndSpeedInEveryFix) {
  struct Case {
    const char* capture;
    const char* last_course_speed;
  } const cases[] = {
      {"bu353s4.log", "181/000"},    // GGA, then RMC with "0.00,181.39"
      {"garmin17n.log", "226/000"},  // RMC, GGA, GLL and VTG
      {"foretrex-201.log", "000/000"},
  };
  constexpr double kCharsPerSecond = 480;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capture);
    auto& timeline = StationWithGpsOnCom2(2);
    double at_s = 0;
    for (const std::string& sentence : CapturedSentences(c.capture)) {
      at_s += static_cast<double>(sentence.size()) / kCharsPerSecond;
      timeline.At(at_s, [this, sentence] { aux_.Deliver(sentence); });
    }
    station.aux_last_read = SecondsOfDay() - 3;
    const auto in_digits = [](const std::string& course_speed) {
      return std::all_of(course_speed.begin(), course_speed.end(),
                         [](char ch) { return ch == '/' || (ch >= '0' && ch <= '9'); });
    };
    std::vector<std::string> seen;  // each course and speed the own record held, from the first in digits
    while (timeline.Elapsed() < at_s + 3) {
      core::MainLoopPass();
      const std::string course_speed(station.posit_list[0].Get(45, 7));
      if (seen.empty() ? in_digits(course_speed) : seen.back() != course_speed) seen.push_back(course_speed);
      timeline.Idle(0.05);
    }
    ASSERT_FALSE(seen.empty()) << station.posit_list[0].str();
    for (const std::string& course_speed : seen) EXPECT_TRUE(in_digits(course_speed)) << course_speed;
    EXPECT_EQ(seen.back(), c.last_course_speed);
    platform::host().aux_port.reset();
  }
}

// Receivers set to send no RMC, read more often than every 2 s (the
// interval a DF unit allows): each burst, once a second at 4800 baud,
// decoded as it arrives. A GGA or GLL fix finished by the next fix sentence
// or by its course sentence places the own station at once; it does not
// wait for a quiet spell in which the main loop would apply it.
TEST_F(PtyStationTest, FixesWithoutRmcPlaceTheOwnStationWhileTheReceiverSends) {
  struct Case {
    const char* capture;
    const char* what;
    const char* position;
  } const cases[] = {
      {"bu353s4.log", "GGA with no course sentence", "3747.08S/17518.89E"},
      {"garmin17n.log", "GGA, then GLL and its VTG", "5213.14N/02100.65E"},
  };
  constexpr double kCharsPerSecond = 480;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.capture) + ": " + c.what);
    auto& timeline = StationWithGpsOnCom2(1);
    double burst_s = 0;
    double at_s = 0;
    for (const std::string& sentence : CapturedSentences(c.capture)) {
      if (sentence.starts_with("$GPRMC")) continue;
      if (sentence.starts_with("$GPGGA")) at_s = burst_s += 1;  // each second's burst
      at_s += static_cast<double>(sentence.size()) / kCharsPerSecond;
      timeline.At(at_s, [this, sentence] { aux_.Deliver(sentence); });
    }
    PassUntil(timeline, at_s);
    EXPECT_EQ(station.posit_list[0].Get(26, 18), c.position) << station.posit_list[0].str();
    EXPECT_EQ(station.own_pos_unset, base::kFalse);
    platform::host().aux_port.reset();
  }
}

}  // namespace
}  // namespace zolt::link
