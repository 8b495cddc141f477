// The two terminal modes: keys typed at the station go to the TNC or the
// auxiliary device and what they send shows, on a memory TNC and on real
// pseudo-terminals driven by a timeline of the far end's bytes and the keys.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "../link/link_fixture.h"
#include "../link/pty_station.h"
#include "base/state.h"
#include "../platform/real_time.h"
#include "core/main_loop.h"
#include "platform/headless_driver.h"
#include "platform/host.h"
#include "screens/terminals.h"

namespace zolt::screens {
namespace {

using link::testing::AdvanceClock;
using link::testing::ClockSeconds;
using link::testing::LinkTest;
using link::testing::PtyPair;
using link::testing::PtyStationTest;
using link::testing::ShowsText;

TEST_F(LinkTest, TncTerminalPassesKeysAndRestoresTheTncOnEscape) {
  auto& tnc = InstallMemoryTnc();
  tnc.Feed("cmd:");
  TypeKeys("MH\r\x1b");
  TncTerminal('T', "Entering CMD: mode...");
  const std::string sent = tnc.written();
  EXPECT_EQ(sent.substr(0, 1), "\x03");
  EXPECT_NE(sent.find("FLOW on\rBK off\rEcho ON\r"), std::string::npos);
  EXPECT_EQ(sent.find("\rK\r"), std::string::npos) << "converse only for a connected station";
  EXPECT_NE(sent.find("MH\r"), std::string::npos);
  EXPECT_TRUE(sent.ends_with("\x03" "Echo OFF\rFLOW off\rMCON off\rD\rCONV\r")) << sent;
  EXPECT_EQ(station.terminal_mode, 0);
}

TEST_F(LinkTest, TncTerminalForAConnectionPlaysTonesAndEntersConverse) {
  auto& tnc = InstallMemoryTnc();
  TypeKeys("\x1b");
  TncTerminal('T', "*** CONNECTED to W3XYZ");
  EXPECT_NE(tnc.written().find("Echo ON\rK\r"), std::string::npos);
  ASSERT_EQ(speaker().tones().size(), 9u);
  EXPECT_EQ(speaker().tones()[1], (platform::Tone{700, 3}));
}

TEST_F(LinkTest, TncTerminalEndsAfterTheInactivityLimit) {
  struct Case {
    float hf_band;
    double limit_s;
  };
  for (const Case c : {Case{0, 240}, Case{base::kTrue, 360}}) {
    auto& tnc = InstallMemoryTnc();
    station.hf_band = c.hf_band;
    const double start = ClockSeconds();
    TncTerminal('T', "Entering CMD: mode...");
    EXPECT_NEAR(ClockSeconds() - start, c.limit_s, 1.0);
    EXPECT_TRUE(tnc.written().ends_with("D\rCONV\r"));
  }
}

TEST_F(LinkTest, TncTerminalAltXLeavesTheLinkConnected) {
  auto& tnc = InstallMemoryTnc();
  platform::host().keyboard.Push(platform::ExtendedKey(45));
  TncTerminal('T', "*** CONNECTED to W3XYZ");
  EXPECT_EQ(tnc.written().find("CONV"), std::string::npos);
}

TEST_F(LinkTest, TncTerminalOnTheGpsSideClearsDtrAndSetsItAgain) {
  auto& tnc = InstallMemoryTnc();
  tnc.SetModemControl(platform::kMcrDtr | platform::kMcrRts);
  bool dtr_during = true;
  struct Watch : platform::Driver {
    bool* dtr;
    void Idle(double s) override {
      *dtr = platform::host().tnc_port->ModemControl() & platform::kMcrDtr;
      platform::host().keyboard.Push("\x1b");
      AdvanceClock(s);
    }
    void Sleep(double s) override { AdvanceClock(s); }
  };
  auto watch = std::make_unique<Watch>();
  watch->dtr = &dtr_during;
  platform::host().driver = std::move(watch);
  TncTerminal('G', "Entering HSP: mode...");
  EXPECT_FALSE(dtr_during);
  EXPECT_TRUE(tnc.ModemControl() & platform::kMcrDtr);
}

TEST_F(LinkTest, AuxTerminalWritesKeysToTheDeviceUntilEscape) {
  PtyPair gps;
  ASSERT_TRUE(gps.ok());
  int error = 0;
  platform::host().aux_port = platform::OpenSerialDevice(gps.slave_path(), 4800, error);
  ASSERT_TRUE(platform::host().aux_port);
  station.gps_on = base::kTrue;
  gps.Send("$GPRMC,1\r\n");
  TypeKeys("AB\r\x1b");
  AuxTerminal();
  EXPECT_EQ(gps.Received(), "AB\r\n");
}

TEST_F(LinkTest, AuxTerminalWithoutADeviceOnlyTellsSo) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto& aux = *port;
  platform::host().aux_port = std::move(port);
  TypeKeys("X\x1b");
  AuxTerminal();
  EXPECT_EQ(aux.written(), "");
  EXPECT_TRUE(platform::host().keyboard.Available()) << "no key was taken";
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

// A TNC that prints without pause on its pseudo-terminal, for `seconds` at
// most, from a thread of its own.
class FloodingTnc {
 public:
  FloodingTnc(const PtyPair& line, double seconds) : fd_(line.master()) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this, seconds] { Flood(seconds); });
  }
  ~FloodingTnc() {
    stop_ = true;
    thread_.join();
  }
  bool ran_out() const { return ran_out_; }
  size_t sent() const { return sent_; }

 private:
  void Flood(double seconds) {
    std::string text;
    while (text.size() < 65536) text += "W3ABC>APRS,WIDE1-1:!3859.11N/07629.45W-flood of the TNC terminal\r\n";
    const auto start = std::chrono::steady_clock::now();
    while (!stop_) {
      if (zolt::testing::SecondsSince(start) > seconds) {
        ran_out_ = true;
        return;
      }
      const ssize_t put = ::write(fd_, text.data(), text.size());
      if (put > 0) sent_ += static_cast<size_t>(put);
      pollfd room{fd_, POLLOUT, 0};
      if (put < 0) ::poll(&room, 1, 20);
    }
  }

  int fd_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> ran_out_ = false;
  std::atomic<size_t> sent_ = 0;
  std::thread thread_;
};

// The real headless driver, with the user pressing ESC at the first look
// at the keys half a second into the session, and each change of the page
// taking a moment to show, as in a window that converts and presents it.
struct EscapeAfterHalfASecond : platform::HeadlessDriver {
  void Present() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> pressed;
  void Idle(double max_wait_s) override {
    if (!pressed && zolt::testing::SecondsSince(start) > 0.5) {
      platform::host().keyboard.Push("\x1b");
      pressed = std::chrono::steady_clock::now();
    }
    platform::HeadlessDriver::Idle(max_wait_s);
  }
};

// However fast the TNC prints, the terminal takes the keys between blocks of
// its text: ESC ends the session within a second, the flood still going.
TEST_F(LinkTest, TncTerminalTakesEscapeThroughAFlood) {
  zolt::link::testing::UseRealMachine();
  PtyPair tnc;
  ASSERT_TRUE(tnc.ok());
  int error = 0;
  platform::host().tnc_port = platform::OpenSerialDevice(tnc.slave_path(), 9600, error);
  ASSERT_TRUE(platform::host().tnc_port);
  station.tnc_present = base::kTrue;
  constexpr double kFlood_s = 8;
  FloodingTnc flood(tnc, kFlood_s);
  ASSERT_TRUE(zolt::testing::WaitUntil([&] { return flood.sent() > 0; }));
  auto driver = std::make_unique<EscapeAfterHalfASecond>();
  auto& keys = *driver;
  platform::host().driver = std::move(driver);

  TncTerminal('T', "Entering CMD: mode...");

  const auto ended = std::chrono::steady_clock::now();
  EXPECT_FALSE(flood.ran_out()) << "the terminal ended only once the flood was over";
  ASSERT_TRUE(keys.pressed) << "the keys were never looked at";
  EXPECT_LT(std::chrono::duration<double>(ended - *keys.pressed).count(), 1.0);
  EXPECT_GT(flood.sent(), 100000u) << "no flood to speak of";
}

}  // namespace
}  // namespace zolt::screens
