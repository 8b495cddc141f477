// Serial ports: the TNC line reader over a real pseudo-terminal, the pause
// scaling, COM3/COM4 mapping and McrPort, the HSP cycle and failing devices.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/errors.h"
#include "base/state.h"
#include "core/station_listeners.h"
#include "decode/auxiliary.h"
#include "link/serial_link.h"
#include "link/tnc_setup.h"
#include "link_fixture.h"
#include "platform/files.h"
#include "platform/headless_driver.h"

namespace zolt::link {
namespace {

using testing::AdvanceClock;
using testing::ClockSeconds;
using testing::LinkTest;
using testing::PtyPair;
using zolt::testing::kHangMargin_s;
using zolt::testing::kPatience_s;
using zolt::testing::SecondsSince;

// The reader on real time against a pseudo-terminal, as on a real line.
class PtyLinkTest : public LinkTest {
 protected:
  // The base set-up runs first for its station state and scratch directory. Its virtual clock and
  // driver are then replaced, because a real pseudo-terminal delivers bytes in real time and a
  // virtual wait would pass before they arrive. After the swap driver_ points at a destroyed
  // driver, so tests of this class must leave it alone.
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    auto& h = platform::host();
    h.clock = std::make_unique<platform::Clock>(platform::MakeSystemTimeSource());
    h.driver = std::make_unique<platform::HeadlessDriver>();
    int error = 0;
    // The device is opened directly and not through OpenPorts, so no TNC set-up commands go out
    // and a test finds just its own bytes on the line.
    h.tnc_port = platform::OpenSerialDevice(pty_.slave_path(), 9600, error);
    ASSERT_TRUE(h.tnc_port) << error;
  }
  // TearDown closes the station's port before this member is destroyed, so the far end outlives
  // the port.
  PtyPair pty_;
};

TEST_F(PtyLinkTest, TwoPacketsInOneReadComeBackAsTwoLines) {
  pty_.Deliver("W3ABC>ZOLT:first\r\nW3XYZ>ZOLT:second\r\n");
  std::string line;
  // Both packets are already waiting, so the first call must stop at the first carriage return and
  // keep the remainder for the second call.
  ASSERT_TRUE(ReadTncLine(line));
  EXPECT_EQ(line, "W3ABC>ZOLT:first");
  ASSERT_TRUE(ReadTncLine(line));
  EXPECT_EQ(line, "W3XYZ>ZOLT:second");  // the line feed after the first CR is gone
}

TEST_F(PtyLinkTest, LeadingControlCharactersAreRemoved) {
  // The hex escape ends at W, which is no hex digit, so the line starts with two line feeds and
  // one byte of value 1.
  pty_.Deliver("\n\n\x01W3ABC>ZOLT:text\r");
  std::string line;
  ASSERT_TRUE(ReadTncLine(line));
  EXPECT_EQ(line, "W3ABC>ZOLT:text");
}

// A TNC prompt ends without a carriage return. The reader can't tell that it is complete, so it
// waits out the time-out and then returns true with what it has.
TEST_F(PtyLinkTest, PartialLineComesBackWhenTheTimeOutPasses) {
  pty_.Deliver("cmd:");
  const auto start = std::chrono::steady_clock::now();
  std::string line;
  ASSERT_TRUE(ReadTncLine(line));
  EXPECT_EQ(line, "cmd:");
  EXPECT_GE(SecondsSince(start), 0.9);
  EXPECT_LT(SecondsSince(start), kLineTimeout_s + kHangMargin_s);
  // The partial line has been handed out, so it must leave RxPending, or the next call would
  // return it a second time.
  EXPECT_TRUE(station.rx_pending.empty());
}

TEST_F(PtyLinkTest, SilentTncGivesNothingAfterTheTimeOut) {
  const auto start = std::chrono::steady_clock::now();
  // The old text shows that a failed read also empties the caller's string, so a caller can't
  // mistake an earlier line for a new one.
  std::string line = "old";
  EXPECT_FALSE(ReadTncLine(line, 0.3f));
  EXPECT_EQ(line, "");
  EXPECT_GE(SecondsSince(start), 0.25);
  EXPECT_LT(SecondsSince(start), 0.3 + kHangMargin_s);
}

TEST_F(PtyLinkTest, LineSplitAcrossWritesIsJoined) {
  pty_.Deliver("W3ABC>ZO");
  std::string line;
  // Nothing complete yet: the reader keeps what came in RxPending only for
  // the length of its time-out, so the rest must arrive within it (a long
  // one: a busy machine may hand the rest over late).
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Send is used here because Deliver waits for the count of unread bytes to rise, and the
    // reader is taking bytes off the line at the same moment.
    pty_.Send("LT:rest\r");
  });
  ASSERT_TRUE(ReadTncLine(line, kPatience_s));
  late.join();
  EXPECT_EQ(line, "W3ABC>ZOLT:rest");
}

// At 2400 baud a short wait grows by 9600 / 2400 = 4, so 0.02 s becomes 0.08 s, while 0.5 s stays
// as it is. The lower bounds sit 1 ms under the target for timer rounding, and the upper ones
// leave room for a busy machine.
TEST_F(PtyLinkTest, TncPauseAt2400BaudScalesOnlyShortWaits) {
  station.tnc_baud = "2400";
  auto start = std::chrono::steady_clock::now();
  TncPause(0.02f);
  const double short_wait = SecondsSince(start);
  EXPECT_GE(short_wait, 0.079);
  EXPECT_LT(short_wait, 0.08 + kHangMargin_s);
  start = std::chrono::steady_clock::now();
  TncPause(0.5f);
  const double long_wait = SecondsSince(start);
  EXPECT_GE(long_wait, 0.499);
  EXPECT_LT(long_wait, 0.5 + kHangMargin_s);
}

TEST_F(PtyLinkTest, SendTncEndsTheTextWithACarriageReturn) {
  SendTnc("MYCALL N0CALL");
  SendCtrlC();
  // The Ctrl-C arrives bare: it acts as a single character and gets no carriage return of its own.
  EXPECT_EQ(pty_.Received(), "MYCALL N0CALL\r\x03");
}

// Unread input sits in two places, RxPending and the port's own queue. Both must be emptied, or a
// leftover such as "half a li" would be put in front of the next line read.
TEST_F(PtyLinkTest, FlushTncInputDiscardsPendingAndWaitingCharacters) {
  station.rx_pending = "half a li";
  // Deliver makes sure the bytes have arrived before the flush. With a plain Send they could turn
  // up after it and still be counted as waiting.
  pty_.Deliver("more\r\nlines\r\n");
  FlushTncInput();
  EXPECT_TRUE(station.rx_pending.empty());
  EXPECT_EQ(platform::host().tnc_port->Available(), 0);
}

TEST_F(PtyLinkTest, DeviceThatDisappearsIsReportedClosedAndReopenedByInitTnc) {
  pty_.CloseMaster();
  SendTnc("conv");  // the write fails: error handler, then the port is closed
  EXPECT_EQ(platform::host().tnc_port, nullptr);
  EXPECT_EQ(station.error_code, base::error::kDeviceIo);
  EXPECT_GT(station.error_count, 0);
  // The port is null by now, so this call shows that a send without a port returns quietly and
  // callers need not test for one.
  SendTnc("ignored");  // no port: nothing happens

  PtyPair replacement;
  ASSERT_TRUE(replacement.ok());
  // A name that is not COM1 to COM4 passes through OpenByName unchanged, so the path of the new
  // pseudo-terminal can serve as the port name.
  station.tnc_port = replacement.slave_path();
  platform::host().open_port = testing::OpenByName;
  InitTnc();
  ASSERT_NE(platform::host().tnc_port, nullptr);
  // The set-up bytes prove that InitTnc not only opened the port but also configured the TNC. The
  // call sign is sent without the blanks that pad my_call.
  EXPECT_NE(replacement.Received().find("MYCALL N0CALL\r"), std::string::npos);
}

// Waits scaled by the TNC baud rate (virtual clock: exact).
TEST_F(LinkTest, TncPauseScalesShortWaitsByBaudRate) {
  struct Case {
    const char* baud;
    float wait_s;
    double expected_s;
  };
  // The factor is 9600 divided by the baud rate, held between 1 and 8: 1200 baud gives 0.02 * 8 =
  // 0.16 s, 300 baud gives the same, and 19200 baud does not shorten the wait. A wait of 0.1 s
  // already counts as long and is not scaled, even at 1200 baud.
  const Case cases[] = {
      {"9600", 0.02f, 0.02}, {"4800", 0.02f, 0.04}, {"2400", 0.02f, 0.08}, {"2400", 0.5f, 0.5},
      {"1200", 0.02f, 0.16}, {"300", 0.02f, 0.16},  {"19200", 0.02f, 0.02}, {"1200", 0.1f, 0.1},
  };
  for (const Case& c : cases) {
    station.tnc_baud = c.baud;
    const double start = ClockSeconds();
    TncPause(c.wait_s);
    EXPECT_NEAR(ClockSeconds() - start, c.expected_s, 1e-4) << c.baud << " " << c.wait_s;
  }
  const double start = ClockSeconds();
  station.tnc_baud = "1200";
  // The baud rate is still 1200, at which TncPause would take 0.16 s, so 0.02 s here shows that
  // Pause ignores it.
  Pause(0.02f);  // unscaled
  EXPECT_NEAR(ClockSeconds() - start, 0.02, 1e-4);
}

TEST_F(LinkTest, LongLineWithoutCarriageReturnNeverHoldsTheReaderBeyondItsTimeOut) {
  auto& tnc = InstallMemoryTnc();
  std::string garbage(5000, 'x');
  // A zero byte and a 0xFF byte sit inside the noise. The length of 5000 checked below shows that
  // neither ends the line early nor gets dropped.
  garbage[10] = '\0';
  garbage[11] = static_cast<char>(0xFF);
  tnc.Feed(garbage);
  const double start = ClockSeconds();
  std::string line;
  ASSERT_TRUE(ReadTncLine(line));
  EXPECT_EQ(line.size(), 5000u);
  EXPECT_NEAR(ClockSeconds() - start, kLineTimeout_s, 0.05);
  // The first call took everything, so this one finds nothing and runs to its own, longer limit.
  // The start time is not reset, which is why the two time-outs are added in the next check.
  ASSERT_FALSE(ReadTncLine(line, kLongLineTimeout_s));
  EXPECT_NEAR(ClockSeconds() - start, kLineTimeout_s + kLongLineTimeout_s, 0.05);
}

// The wait in which characters arrive ends with the time-out passed (a busy
// machine, or a line that comes just then): what came belongs to this call,
// not to the next one a second later.
TEST_F(LinkTest, CharactersThatArriveAsTheTimeOutPassesAreThisCallsLine) {
  // Each wait runs the clock to its end, then the far end's bytes arrive.
  struct LateBytesDriver : platform::Driver {
    platform::MemorySerialPort* port = nullptr;
    std::string late;
    // The clock moves before the bytes are fed, so when the reader looks again its time is already
    // up and the characters are there. Clearing the text afterwards makes it arrive just once,
    // however often the reader waits.
    void Idle(double max_wait_s) override {
      AdvanceClock(max_wait_s);
      port->Feed(late);
      late.clear();
    }
    void Sleep(double seconds) override { AdvanceClock(seconds); }
  };
  struct Case {
    const char* waiting;  // at the port when the reader starts
    const char* late;     // arrives in the last wait
    const char* line;
    const char* left;     // RxPending afterwards
  };
  // In the second case "W3ABC>ZO" is waiting and "LT:rest", CR, LF, "W3XYZ" comes late. The line
  // ends at the CR, the LF is dropped, and "W3XYZ" stays in RxPending for the next call.
  const Case cases[] = {
      {"", "W3ABC>ZOLT:late\r", "W3ABC>ZOLT:late", ""},
      {"W3ABC>ZO", "LT:rest\r\nW3XYZ", "W3ABC>ZOLT:rest", "W3XYZ"},
      {"cmd", ":", "cmd:", ""},  // a prompt has no carriage return: all that came
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late);
    auto& tnc = InstallMemoryTnc();
    // The driver keeps a plain pointer to the port, and each case installs a new port, so a new
    // driver has to go in with it before anything waits.
    auto driver = std::make_unique<LateBytesDriver>();
    driver->port = &tnc;
    driver->late = c.late;
    platform::host().driver = std::move(driver);
    // RxPending belongs to the station and outlives a case: the second one leaves "W3XYZ" behind,
    // which would otherwise begin the third one's line.
    station.rx_pending.clear();
    tnc.Feed(c.waiting);
    const double start = ClockSeconds();
    std::string line;
    ASSERT_TRUE(ReadTncLine(line));
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(station.rx_pending.view(), c.left);
    EXPECT_NEAR(ClockSeconds() - start, kLineTimeout_s, 1e-6) << "the time-out is kept exactly";
  }
}

// With a time-out of 0 the limit has passed from the start. Handing over everything pending, as is
// right for a prompt, would join the two packets here, so a complete line has to be looked for
// first.
TEST_F(LinkTest, TwoLinesAlreadyPendingAreNeverGluedByTheTimeOut) {
  InstallMemoryTnc();
  station.rx_pending = "A>ZOLT:one\rB>ZOLT:two\r";
  std::string line;
  ASSERT_TRUE(ReadTncLine(line, 0));
  EXPECT_EQ(line, "A>ZOLT:one");
}

// COM4 is reached through the COM2 driver; its register sits at 0x2EC.
TEST_F(LinkTest, Com4TncPortMapsThroughCom2AndSetsMcrPort) {
  PtyPair com4;
  ASSERT_TRUE(com4.ok());
  auto& h = platform::host();
  h.com_devices[3] = com4.slave_path();
  h.open_port = testing::OpenByName;
  station.tnc_port = "COM4:";
  ASSERT_TRUE(OpenTncPort());
  // 748 is 0x2EC, the modem control register four above the COM4 base 0x2E8. COM2 has its base at
  // 0x2F8, so changing the low byte from 0xF8 to 0xE8 is enough to point the COM2 entry at COM4.
  EXPECT_EQ(station.mcr_port, 748);
  EXPECT_EQ(station.bios_com_low[1], 0xE8);
  EXPECT_EQ(station.bios_com_low[0], 0xF8);
  SendTnc("D");
  EXPECT_EQ(com4.Received(), "D\r");
  // The table must be put back after use, or COM2 would go on meaning the COM4 hardware.
  RestoreBiosComTable();
  EXPECT_EQ(station.bios_com_low[1], 0xF8);
}

TEST_F(LinkTest, McrPortAddresses) {
  EXPECT_EQ(McrPortFor("COM1:"), 1020);
  EXPECT_EQ(McrPortFor("COM2:"), 764);
  EXPECT_EQ(McrPortFor("COM3:"), 1004);
  EXPECT_EQ(McrPortFor("COM4:"), 748);
  // A device path has no fixed register address, and 0 stands for that.
  EXPECT_EQ(McrPortFor("/dev/ttyUSB0"), 0);
}

TEST_F(LinkTest, PortThatCannotBeOpenedReachesTheErrorHandlerAndStaysClosed) {
  platform::host().open_port = testing::OpenByName;
  // SetUp has just emptied this directory, so the path is certain not to exist.
  const std::string tnc_device = (dir_ / "no-such-device").string();
  station.tnc_port = tnc_device;
  station.gps_on = base::kTrue;
  station.aux_port = "/dev/null-no-such";
  TypeKeys("xy");  // one key for each notice
  ::testing::internal::CaptureStderr();
  OpenPorts();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(platform::host().tnc_port, nullptr);
  EXPECT_EQ(platform::host().aux_port, nullptr);
  EXPECT_EQ(station.error_code, base::error::kFileNotFound);
  EXPECT_GE(station.error_count, 2);
  // Each failure told once on standard error, each notice read to a key;
  // the TNC shows absent.
  EXPECT_EQ(
      errors,
      "zolt: cannot open " + tnc_device + " (" + tnc_device +
          "): no such device\nzolt: cannot open /dev/null-no-such (/dev/null-no-such): no such device\n");
  // Two keys were typed and none is left, so each of the two notices took exactly one.
  EXPECT_EQ(platform::host().keyboard.Available(), 0);
  EXPECT_EQ(station.tnc_present, 0);
  // The schedule is armed even so.
  EXPECT_NEAR(station.next_beacon, testing::SecondsOfDay() + 2, 0.01);
  EXPECT_NEAR(station.next_posit, testing::SecondsOfDay() + 2, 0.01);
}

// A TNC on a device the user may not open, as an unprivileged user meets
// it: the notice names the port, the device and the cure, and stays until a
// key. Run as root, the case runs again under setpriv as user nobody (root
// opens any device). Joining dialout is the cure only for a device of that
// group.
constexpr const char* kDeniedDeviceVariable = "ZOLT_TEST_DENIED_DEVICE";

class DeniedDeviceTest : public LinkTest {
 protected:
  void ExpectNotice(const char* group_name, const std::string& cure);
};

void DeniedDeviceTest::ExpectNotice(const char* group_name, const std::string& cure) {
  const char* given = std::getenv(kDeniedDeviceVariable);
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const std::string device = given ? given : pty.slave_path();
  if (!given) {
    const ::group* group = ::getgrnam(group_name);
    ASSERT_NE(group, nullptr) << group_name;
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(device.c_str(), static_cast<uid_t>(-1), group->gr_gid), 0);
    } else if (platform::DeviceGroupName(device) != group_name) {
      GTEST_SKIP() << "only root can give the device to the group " << group_name;
    }
    ASSERT_EQ(::chmod(device.c_str(), 0), 0);
  }
  if (!given && ::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
      GTEST_SKIP() << "running as root and setpriv is missing";
    }
    const std::string command =
        std::string(kDeniedDeviceVariable) + "=" + device +
        " /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /proc/" + std::to_string(::getpid()) +
        "/exe --gtest_filter=" + ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
        "." + ::testing::UnitTest::GetInstance()->current_test_info()->name() + " 2>&1";
    std::string output;
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, run)) output += buffer;
    EXPECT_EQ(::pclose(run), 0) << "the case failed as user nobody:\n" << output;
    return;
  }
  station.bottom_row = 25;
  station.row_height = 14;
  platform::host().com_devices[0] = device;
  platform::host().open_port = testing::OpenByName;
  station.tnc_port = "COM1:";
  TypeKeys("x");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(OpenTncPort());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors, "zolt: cannot open COM1: (" + device + "): permission denied; " + cure + "\n");
  const int row = station.bottom_row - 4;
  EXPECT_TRUE(testing::ShowsText(row, 2, "Can't open COM1: " + device + ": permission denied"));
  EXPECT_TRUE(testing::ShowsText(row + 1, 2, "The port stays closed.  To use it, " + cure + "."));
  EXPECT_EQ(station.tnc_present, 0);
  EXPECT_EQ(platform::host().keyboard.Available(), 0) << "the notice waited for the key";
}

TEST_F(DeniedDeviceTest, DeviceWithoutPermissionIsNamedWithTheCure) {
  ExpectNotice("dialout", "add yourself to the dialout group");
}

TEST_F(DeniedDeviceTest, DeviceOfAnotherGroupIsNotCuredByJoiningDialout) {
  ExpectNotice("tty", "ask for the right to open it (group tty)");
}

TEST_F(LinkTest, LoranOpensTheAuxiliaryPortAt600Baud) {
  int baud_asked = 0;
  platform::host().open_port = [&](const std::string&, int baud, int&) {
    baud_asked = baud;
    return std::make_unique<platform::MemorySerialPort>();
  };
  station.aux_port = "COM2:";
  // A different rate is configured on purpose, to show that Loran overrides it.
  station.aux_baud = "4800";
  station.loran_on = base::kTrue;
  ASSERT_TRUE(OpenAuxPort());
  EXPECT_EQ(baud_asked, 600);
}

// The shared GPS/TNC port over a real pseudo-terminal, on the virtual clock.
TEST_F(LinkTest, HspCycleWithAuxInterval30) {
  PtyPair line;
  ASSERT_TRUE(line.ok());
  int error = 0;
  auto& h = platform::host();
  h.tnc_port = platform::OpenSerialDevice(line.slave_path(), 4800, error);
  ASSERT_TRUE(h.tnc_port);
  h.tnc_port->SetModemControl(platform::kMcrDtr | platform::kMcrRts);
  station.hsp_on = station.gps_via_tnc = base::kTrue;
  station.aux_interval = 30;
  station.aux_last_read = testing::SecondsOfDay();
  auto dtr = [&] { return (h.tnc_port->ModemControl() & platform::kMcrDtr) != 0; };

  AdvanceClock(29);
  decode::PollAuxiliary();
  EXPECT_TRUE(dtr()) << "still on the TNC side before 30 s";
  AdvanceClock(1.5);
  decode::PollAuxiliary();
  EXPECT_FALSE(dtr()) << "to the GPS side after 30 s";
  EXPECT_NEAR(station.hsp_switch_time, testing::SecondsOfDay(), 0.01);

  // The NMEA decoder hands the port back after the first sentence.
  AdvanceClock(0.5);
  line.Deliver("$GPGGA,stale\r\n");
  ReturnToTncSide();
  EXPECT_TRUE(dtr());
  EXPECT_EQ(h.tnc_port->ModemControl() & platform::kMcrRts, platform::kMcrRts);
  EXPECT_EQ(h.tnc_port->Available(), 0);

  // Next time no sentence comes: back to the TNC 2 s after the switch.
  AdvanceClock(30.5);
  decode::PollAuxiliary();
  ASSERT_FALSE(dtr());
  AdvanceClock(1.5);
  decode::PollAuxiliary();
  EXPECT_FALSE(dtr());
  AdvanceClock(1);
  decode::PollAuxiliary();
  EXPECT_TRUE(dtr());
  EXPECT_NEAR(station.aux_last_read, testing::SecondsOfDay(), 0.01);
}

TEST_F(LinkTest, HspIntervalCountsAcrossMidnight) {
  auto& tnc = InstallMemoryTnc();
  tnc.SetModemControl(platform::kMcrDtr | platform::kMcrRts);
  station.hsp_on = base::kTrue;
  station.aux_interval = 30;
  station.aux_last_read = 86390;  // ten seconds before midnight; the clock reads 10:20
  AdvanceClock(13 * 3600 + 40 * 60 + 5);  // 00:00:05 of the next day
  decode::PollAuxiliary();
  EXPECT_TRUE(tnc.ModemControl() & platform::kMcrDtr);
  AdvanceClock(20);
  decode::PollAuxiliary();
  EXPECT_FALSE(tnc.ModemControl() & platform::kMcrDtr);
}

TEST_F(LinkTest, StreetsFileIsWrittenEveryAuxInterval) {
  const auto root = std::filesystem::temp_directory_path() / ("zolt-streets-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  platform::host().dir = std::make_unique<platform::StationDir>(root);
  core::InstallStationListeners();  // the files write STREETS when its interval has passed
  station.streets_on = base::kTrue;
  station.aux_interval = 30;
  station.posit_list[0].Assign("N0ZLT     221530 @221530/3858.70N/07629.50W-home");
  station.aux_last_read = platform::host().clock->SecondsSinceMidnight();
  AdvanceClock(20);
  decode::PollAuxiliary();
  EXPECT_FALSE(std::filesystem::exists(root / "STREETS.GPS"));
  AdvanceClock(11);
  decode::PollAuxiliary();
  EXPECT_TRUE(std::filesystem::exists(root / "STREETS.GPS"));
  EXPECT_NEAR(station.aux_last_read, platform::host().clock->SecondsSinceMidnight(), 0.01);
  platform::host().dir.reset();
  std::filesystem::remove_all(root);
}

TEST_F(LinkTest, GpsReadHandsSentencesToTheNmeaDecoderWhenDue) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto& gps = *port;
  platform::host().aux_port = std::move(port);
  station.gps_on = base::kTrue;
  station.aux_interval = 30;
  station.aux_last_read = testing::SecondsOfDay() - 10;
  const std::string rmc = "$GPRMC,152000,A,3858.70,N,07629.50,W,000.0,000.0,140324,,*00\r\n";
  gps.Feed(rmc);
  decode::PollAuxiliary();
  EXPECT_EQ(gps.Available(), static_cast<int>(rmc.size())) << "not due before AuxInterval";
  AdvanceClock(21);
  decode::PollAuxiliary();
  EXPECT_EQ(station.gps_seen, base::kTrue);
  EXPECT_GT(station.aux_last_read, testing::SecondsOfDay() - 5) << "the decoder noted the fix";
}

TEST_F(LinkTest, GpsBacklogIsDrainedBeforeReading) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto& gps = *port;
  platform::host().aux_port = std::move(port);
  station.gps_on = base::kTrue;
  gps.Feed(std::string(2000, 'x'));
  const double start = ClockSeconds();
  decode::PollAuxiliary();
  EXPECT_LE(gps.Available(), 500);
  EXPECT_LT(ClockSeconds() - start, 4.5) << "3 s of reading and one run of the periodic tasks";
}

}  // namespace
}  // namespace zolt::link
