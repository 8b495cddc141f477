// The TNC simulator build/zolt-tncsim run as the station's TNC on its
// pseudo-terminal: command mode, the unproto line, logging, the digipeater
// echo, traffic, a shared channel, and ending cleanly.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/state.h"
#include "link/serial_link.h"
#include "link/tnc_setup.h"
#include "link/transmit.h"
#include "link_fixture.h"
#include "platform/headless_driver.h"
#include "simulator_process.h"


namespace zolt::link {
namespace {

using testing::LinkTest;
using testing::ReadFile;
using zolt::testing::kPatience_s;
using zolt::testing::kSimulator;
using zolt::testing::Simulator;


// Runs the station against a separate simulator process. That process lives in real time, so the
// virtual clock would not keep step with it. A skip in SetUp also keeps the test body from
// running, so a missing simulator does not count as a failure.
class SimulatorTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    if (!testing::fs::exists(kSimulator)) GTEST_SKIP() << "build zolt-tncsim first";
    testing::UseRealMachine();
  }
  // Lines from the TNC until one contains `wanted`, at most timeout_s.
  bool LineArrives(const std::string& wanted, double timeout_s, std::vector<std::string>* seen = nullptr) {
    // The deadline is looked at only between reads, so the wait can overrun by one reader
    // time-out. Silence is not an end: a failed read just tries again. Lines that do not match are
    // consumed, and a later call cannot find them unless the caller passed `seen`.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < end) {
      std::string line;
      if (!ReadTncLine(line)) continue;
      if (seen) seen->push_back(line);
      if (line.find(wanted) != std::string::npos) return true;
    }
    return false;
  }
  std::string Traffic(const std::string& text) {
    const auto path = dir_ / "traffic.txt";
    // The stream closes with this statement, so the simulator finds the whole text. A second call
    // in the same test would overwrite the file.
    std::ofstream(path) << text;
    return path.string();
  }
};

TEST_F(SimulatorTest, StationInitialisesReadsThePathAndBeaconsThroughTheSimulator) {
  Simulator sim;
  const auto log = dir_ / "sent.log";
  // Start returns once the simulator has printed its terminal path, so path() is valid from here
  // on. The open time-out ends the simulator if the station never opens that terminal.
  ASSERT_TRUE(sim.Start({"--log", log.string(), "--digi", "--digi-delay", "0.3", "--open-timeout", "20"}));
  station.tnc_port = sim.path();
  ASSERT_TRUE(OpenTncPort());
  InitTnc();

  TypeKeys("\r");
  // InitTnc has already sent RELAY to the simulator; spoiling the station's own copy shows that
  // ShowPath fetches the value from there.
  station.unproto_path = "unknown";
  ShowPath();
  EXPECT_EQ(station.unproto_path, "RELAY") << "read back from the simulator's UN answer";

  ASSERT_TRUE(SendBeacon(true));
  EXPECT_FALSE(testing::ShowsText(1, 60, " *TNC not respondng*"));
  // The asterisk marks the copy repeated by RELAY; the log below holds the packet as first sent,
  // without it. 141020 is day 14, 10:20.
  EXPECT_TRUE(LineArrives("N0CALL>ZOLT,RELAY*:@141020/ZOLT 6.5 on line.", kPatience_s)) << "digipeater echo";
  const std::string logged = ReadFile(log);
  EXPECT_NE(logged.find(" N0CALL>ZOLT,RELAY:@141020/ZOLT 6.5 on line.\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("# MYCALL N0CALL"), std::string::npos);

  sim.Signal(SIGTERM);
  // WaitExit gives 128 for a process killed by a signal, so 0 means that the simulator caught
  // SIGTERM and ended by itself.
  EXPECT_EQ(sim.WaitExit(kPatience_s), 0);
}

TEST_F(SimulatorTest, AnswersCtrlCWithCmdAndPlaysTraffic) {
  Simulator sim;
  ASSERT_TRUE(sim.Start({"--traffic",
                         Traffic("# two lines\n+0.1 cmd:W3ABC>ZOLT,RELAY*:@{time}/3858.70N/07629.50W-Home\n"
                                 "+0.1 *** CONNECTED to W3XYZ\n"),
                         "--open-timeout", "20"}));
  station.tnc_port = sim.path();
  ASSERT_TRUE(OpenTncPort());
  std::vector<std::string> seen;
  ASSERT_TRUE(LineArrives("*** CONNECTED to W3XYZ", kPatience_s, &seen));
  ASSERT_GE(seen.size(), 2u);
  // The line that matched is the last in `seen`, so the report is the one before it.
  const std::string& report = seen[seen.size() - 2];
  // 23 characters up to the @, 6 of time stamp and 24 of position and comment. The placeholder
  // {time} is six characters long as well, so the length does not prove the replacement; the digit
  // check below does.
  ASSERT_EQ(report.size(), 23u + 6 + 24) << report;
  EXPECT_EQ(report.substr(0, 23), "cmd:W3ABC>ZOLT,RELAY*:@");
  EXPECT_TRUE(std::all_of(report.begin() + 23, report.begin() + 29, ::isdigit)) << "{time} became DDHHMM";
  EXPECT_EQ(report.substr(29), "/3858.70N/07629.50W-Home");
  SendCtrlC();
  std::vector<std::string> answer;
  // The prompt has no carriage return, so the reader hands it over only when its time-out passes.
  ASSERT_TRUE(LineArrives("cmd:", kPatience_s, &answer));
  EXPECT_EQ(answer.back(), "cmd:");
  EXPECT_LE(answer.size(), 2u) << "no more than the line end before the prompt";
  SendTnc("D");
  EXPECT_TRUE(LineArrives("*** DISCONNECTED", kPatience_s));
}

// --mix plays the generated lines between the file's, in time order, with
// the time stamps filled in.
TEST_F(SimulatorTest, MixIsWovenIntoTheTrafficFile) {
  Simulator sim;
  // Generated lines fall at 0.1, 0.2 and 0.3 s, so the file's line at 0.25 s belongs between the
  // second and the third.
  ASSERT_TRUE(sim.Start({"--traffic", Traffic("+0.25 W3FIL>ZOLT:>from the file\n"), "--mix", "today", "--mix-every",
                         "0.1", "--open-timeout", "20"}));
  station.tnc_port = sim.path();
  ASSERT_TRUE(OpenTncPort());
  std::vector<std::string> seen;
  ASSERT_TRUE(LineArrives(">from the file", kPatience_s, &seen));
  // Reading on to a later generated station collects enough lines to check the order on both sides
  // of the file's line.
  ASSERT_TRUE(LineArrives("N3SVP>", kPatience_s, &seen));
  std::vector<std::string> lines;
  // Keeps packets only; a prompt or an empty line has no ">" and would shift the indexes below.
  for (const std::string& line : seen)
    if (line.find('>') != std::string::npos) lines.push_back(line);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(0, 6), "K3ANP>") << "the first generated line, at 0.1 s";
  EXPECT_EQ(lines[1].substr(0, 8), "N3TRK-9>");
  EXPECT_EQ(lines[2], "W3FIL>ZOLT:>from the file") << "at 0.25 s, after the second";
  EXPECT_EQ(lines[3].substr(0, 8), "W3BAL-1>");
  for (const std::string& line : lines) EXPECT_EQ(line.find("{utc}"), std::string::npos) << line;
}

TEST_F(SimulatorTest, TwoStationsHearEachOtherOnASharedChannel) {
  // Both simulators get the same channel name, which is what joins them.
  const std::string channel = (dir_ / "channel").string();
  Simulator a, b;
  ASSERT_TRUE(a.Start({"--channel", channel, "--open-timeout", "20"}));
  ASSERT_TRUE(b.Start({"--channel", channel, "--open-timeout", "20"}));
  int error = 0;
  // Side A is driven with raw bytes, while the station under test sits on B. B is opened before A
  // sends, so it is listening when the packet comes.
  auto station_a = platform::OpenSerialDevice(a.path(), 9600, error);
  ASSERT_TRUE(station_a);
  station.tnc_port = b.path();
  ASSERT_TRUE(OpenTncPort());
  // After conv, the next line is no longer a command but the text of a packet. That text starts
  // with a colon and the addressee padded to nine characters, hence the double colon in the line
  // expected on B.
  station_a->Write("\x03MYCALL W3AAA\rUN ZOLT VIA RELAY\rconv\r:N0CALL   :hello from A{1\r");
  EXPECT_TRUE(LineArrives("W3AAA>ZOLT,RELAY::N0CALL   :hello from A{1", kPatience_s));
}

TEST_F(SimulatorTest, EndsWhenTheStationClosesTheTerminalForGood) {
  Simulator sim;
  ASSERT_TRUE(sim.Start({"--hangup-grace", "0.5", "--open-timeout", "20"}));
  station.tnc_port = sim.path();
  ASSERT_TRUE(OpenTncPort());
  SendCtrlC();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(sim.WaitExit(0), -1) << "runs while the terminal is open";
  // Destroying the port closes the station's side of the terminal. After the grace of 0.5 s the
  // simulator must end by itself with status 0.
  platform::host().tnc_port.reset();
  EXPECT_EQ(sim.WaitExit(kPatience_s), 0);
}

TEST_F(SimulatorTest, EndsWhenNobodyOpensTheTerminal) {
  Simulator sim;
  // Nothing opens path() here, so the open time-out of 0.3 s is the only thing that can end the
  // process, again with status 0.
  ASSERT_TRUE(sim.Start({"--open-timeout", "0.3"}));
  EXPECT_EQ(sim.WaitExit(kPatience_s), 0);
}

}  // namespace
}  // namespace zolt::link
