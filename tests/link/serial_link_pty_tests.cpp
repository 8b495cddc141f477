// The station's ports on real pseudo-terminals, driven by main loop passes
// on the virtual clock: a TNC on COM4 beside a GPS on COM3, the HSP switching
// of a port shared by GPS and TNC, and the two terminal modes with keys
// typed at the station and bytes written at the far end of the line.
#include <sys/ioctl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/state.h"
#include "core/main_loop.h"
#include "link/serial_link.h"
#include "link_fixture.h"

namespace zolt::link {
namespace {

using testing::AdvanceClock;
using testing::ClockSeconds;
using testing::LinkTest;
using testing::PtyPair;
using testing::SecondsOfDay;
using testing::ShowsText;

const std::string kRmc = "$GPRMC,102030,A,3858.70,N,07629.50,W,000.0,000.0,140324,,*00\r\n";

// DTR and RTS as the station asked the device for them, seen at the system
// call: a Linux pseudo-terminal refuses the modem ioctls, so the requests
// are all that shows what a real UART would have done. Opening a line
// raises both, as the serial driver does.
struct ModemLines {
  bool dtr = true;
  bool rts = true;
  int requests = 0;
};

// Waits move the virtual clock; events fire when their time (seconds after
// the driver was installed) has come: bytes from the far end, keys typed,
// a look at the screen in the middle of a terminal session.
class TimelineDriver : public platform::Driver {
 public:
  TimelineDriver() : origin_s_(ClockSeconds()) {}
  void At(double time_s, std::function<void()> event) {
    events_.emplace_back(time_s, std::move(event));
    std::stable_sort(events_.begin(), events_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  void Idle(double max_wait_s) override {
    AdvanceClock(max_wait_s);
    while (!events_.empty() && events_.front().first <= ClockSeconds() - origin_s_) {
      const auto event = std::move(events_.front().second);
      events_.erase(events_.begin());
      event();
    }
  }
  void Sleep(double seconds) override { AdvanceClock(seconds); }
  double Elapsed() const { return ClockSeconds() - origin_s_; }
  bool AllFired() const { return events_.empty(); }

 private:
  double origin_s_;
  std::vector<std::pair<double, std::function<void()>>> events_;
};

// A station whose TNC and auxiliary ports are the slave sides of two
// pseudo-terminals, opened by their COM names like real devices.
class PtyStationTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(tnc_.ok());
    ASSERT_TRUE(aux_.ok());
    station.xmt_on = base::kFalse;  // no beacons across the long waits
    platform::host().open_port = [this](const std::string& name, int baud, int& error_number) {
      return OpenRecorded(name, baud, error_number);
    };
  }

  // The TNC on COM1, its set-up bytes already taken off the line.
  void OpenTncOnCom1() {
    platform::host().com_devices[0] = tnc_.slave_path();
    station.tnc_port = "COM1:";
    OpenPorts();
    ASSERT_TRUE(platform::host().tnc_port);
    ASSERT_TRUE(tnc_.Received().ends_with("conv\r"));
  }
  void OpenGpsOnCom2() {
    platform::host().com_devices[1] = aux_.slave_path();
    station.aux_port = "COM2:";
    station.gps_on = base::kTrue;
    ASSERT_TRUE(OpenAuxPort());
  }

  TimelineDriver& InstallTimeline() {
    auto driver = std::make_unique<TimelineDriver>();
    auto& timeline = *driver;
    platform::host().driver = std::move(driver);
    driver_ = nullptr;
    return timeline;
  }

  // DTR of the TNC port: the port's register copy, the system calls made on
  // the device, and the device's own report where it can give one, all alike.
  bool TncDtr() {
    const bool copy = (platform::host().tnc_port->ModemControl() & platform::kMcrDtr) != 0;
    const ModemLines& device = *lines_.at(tnc_.slave_path());
    EXPECT_EQ(copy, device.dtr) << "register copy and device requests differ";
    if (const auto reported = tnc_.DeviceDtr()) {
      EXPECT_EQ(copy, *reported) << "the device reports otherwise";
    }
    return copy;
  }
  bool TncRts() { return lines_.at(tnc_.slave_path())->rts; }

  // A new station with no own position yet, its GPS on COM2 read every
  // `aux_interval` seconds, on a timeline.
  TimelineDriver& StationWithGpsOnCom2(float aux_interval) {
    station = {};
    station.xmt_on = base::kFalse;
    station.my_call = "N0CALL   ";
    station.posit_list[0].Assign("N0CALL    141020 @141020/0000.00N/00000.00W/NewUser");
    station.own_pos_unset = base::kTrue;
    station.aux_interval = aux_interval;
    OpenGpsOnCom2();
    return InstallTimeline();
  }
  // Main loop passes until `end_s` on the timeline, the GPS due at once.
  static void PassUntil(TimelineDriver& timeline, double end_s) {
    station.aux_last_read = SecondsOfDay() - 3;
    while (timeline.Elapsed() < end_s) {
      core::MainLoopPass();
      timeline.Idle(0.05);
    }
  }

  PtyPair tnc_;
  PtyPair aux_;
  std::map<std::string, std::shared_ptr<ModemLines>> lines_;  // by device path

 private:
  std::unique_ptr<platform::SerialPort> OpenRecorded(const std::string& name, int baud, int& error_number) {
    std::string device = name;
    if (name.size() >= 4 && name.rfind("COM", 0) == 0 && name[3] >= '1' && name[3] <= '4')
      device = platform::host().com_devices[name[3] - '1'];
    auto lines = std::make_shared<ModemLines>();
    lines_[device] = lines;
    auto calls = platform::SystemSerialCalls();
    calls.control = [lines, real = calls.control](int fd, unsigned long request, int* value) {
      if (request == TIOCMBIS || request == TIOCMBIC) {
        const bool raise = request == TIOCMBIS;
        if (*value & TIOCM_DTR) lines->dtr = raise;
        if (*value & TIOCM_RTS) lines->rts = raise;
        ++lines->requests;
      }
      return real(fd, request, value);
    };
    return platform::OpenSerialDevice(device, baud, error_number, std::move(calls));
  }
};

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

// The TNC command mode over the line: what the far end prints shows, what
// the user types goes out, and the session ends by ESC or after the
// inactivity limit counted from the last key.
TEST_F(PtyStationTest, TncTerminalPassesBytesBothWaysUntilEscapeOrTheLimit) {
  struct Case {
    char side;
    const char* first_line;
    float hf_band;
    bool escape;
    double session_s;  // keys at 100 s; ESC at 150 s, else the limit after the keys
  };
  const Case cases[] = {
      {'T', "Entering CMD: mode...", 0, true, 150},
      {'T', "Entering CMD: mode...", 0, false, 100 + 240},
      {'G', "Entering HSP: mode...", base::kTrue, false, 100 + 360},
  };
  OpenTncOnCom1();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.side) + (c.escape ? " escape" : " limit"));
    station.hf_band = c.hf_band;
    platform::host().tnc_port->SetModemControl(platform::kMcrDtr | platform::kMcrRts);
    auto& timeline = InstallTimeline();
    bool shown = false;
    bool dtr_in_session = false;
    timeline.At(1, [&] { tnc_.Deliver("W3ABC>ZOLT:heard\r\ncmd:"); });
    timeline.At(2, [&] {
      shown = ShowsText(1, 1, "W3ABC>ZOLT:heard") && ShowsText(2, 1, "cmd:");
      dtr_in_session = TncDtr();
    });
    timeline.At(100, [&] { TypeKeys("MH\r"); });
    if (c.escape) timeline.At(150, [&] { TypeKeys("\x1b"); });

    TncTerminal(c.side, c.first_line);

    EXPECT_TRUE(timeline.AllFired());
    EXPECT_NEAR(timeline.Elapsed(), c.session_s, 1.0);
    EXPECT_TRUE(shown) << "the far end's text on the terminal rows";
    EXPECT_EQ(dtr_in_session, c.side != 'G');
    EXPECT_TRUE(TncDtr()) << "the TNC side again afterwards";
    EXPECT_EQ(tnc_.Received(),
              "\x03" "FLOW on\rBK off\rEcho ON\r"
              "MH\r"
              "\x03" "Echo OFF\rFLOW off\rMCON off\rD\rCONV\r");
    EXPECT_TRUE(ShowsText(station.bottom_row - 2, 1, "Enter next ZOLT command..."));
  }
}

// The pass-through to the GPS on its own line: the device's sentences show,
// typed keys go to it (a carriage return with a line feed), never to the
// TNC, and TNC traffic meanwhile waits for the next pass.
TEST_F(PtyStationTest, AuxTerminalTalksToTheSecondLineUntilEscape) {
  OpenTncOnCom1();
  OpenGpsOnCom2();
  auto& timeline = InstallTimeline();
  bool device_text_shown = false;
  bool typed_text_shown = false;
  timeline.At(1, [&] {
    aux_.Deliver("$GPGGA,102000,3858.70,N\r\n");
    tnc_.Deliver("W3ABC>ZOLT:>while away\r");
  });
  timeline.At(2, [&] {
    device_text_shown = ShowsText(1, 1, "$GPGGA,102000,3858.70,N") &&
                        ShowsText(station.bottom_row, 41, "[ ***  Hit ESC to return to ZOLT *** ]");
    TypeKeys("AB\r");
  });
  timeline.At(3, [&] {
    typed_text_shown = ShowsText(station.bottom_row, 1, "AB");
    TypeKeys("\x1b");
  });

  AuxTerminal();

  EXPECT_TRUE(timeline.AllFired());
  EXPECT_TRUE(device_text_shown);
  EXPECT_TRUE(typed_text_shown);
  EXPECT_EQ(aux_.Received(), "AB\r\n");
  EXPECT_EQ(tnc_.Received(), "");
  EXPECT_TRUE(ShowsText(station.bottom_row - 2, 1, "Enter next ZOLT command..."));
  core::MainLoopPass();
  EXPECT_EQ(station.view_ring[0], "W3ABC>ZOLT:>while away");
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
