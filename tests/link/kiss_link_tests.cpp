// The station against the TNC simulator in KISS mode, two real processes:
// over a pseudo-terminal and over TCP on 127.0.0.1. Frames of every address
// form come out as the monitor lines a text TNC prints; the station's own
// packets reach the simulator as the very lines it sends to a text TNC; a
// software TNC that restarts is found again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/state.h"
#include "link/net_links.h"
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
using zolt::testing::kPatience_s;
using zolt::testing::WaitUntil;
using zolt::testing::kSimulator;
using zolt::testing::Simulator;

// The two ways to a KISS TNC, and the text TNC the station knew before.
enum class Way { kText, kKissPty, kKissTcp };

struct WayCase {
  const char* name;
  Way way;
};
constexpr WayCase kKissWays[] = {{"pseudo-terminal", Way::kKissPty}, {"TCP", Way::kKissTcp}};

class KissLinkTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    if (!testing::fs::exists(kSimulator)) GTEST_SKIP() << "build zolt-tncsim first";
    testing::UseRealMachine();
  }
  // Starts a simulator for the way with the extra arguments; returns the
  // TNC port name that reaches it.
  std::string Start(Simulator& sim, Way way, std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--open-timeout", "20"});
    if (way == Way::kKissPty) arguments.push_back("--kiss");
    if (way == Way::kKissTcp) arguments.insert(arguments.end(), {"--kiss-tcp", "0"});
    if (!sim.Start(arguments)) return "";
    if (way == Way::kKissPty) return "kiss:" + sim.path() + ":9600";
    if (way == Way::kKissTcp) return "kiss-tcp:" + sim.path();
    return sim.path();
  }
  // The lines played again and again (the station's set-up flushes what
  // comes before it is done, however long that takes on a busy machine).
  std::string LoopedTraffic(const std::vector<std::string>& lines) {
    const auto path = dir_ / "traffic.txt";
    std::ofstream out(path);
    out << "+1 " << lines[0] << "\n";
    for (size_t i = 1; i < lines.size(); ++i) out << "+0.02 " << lines[i] << "\n";
    return path.string();
  }
  // Lines from the TNC until `count` have come or timeout_s has passed;
  // with `first`, those before a line equal to it are passed over.
  std::vector<std::string> ReadLines(size_t count, double timeout_s, const std::string& first = "") {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (lines.size() < count && std::chrono::steady_clock::now() < end) {
      std::string line;
      if (!ReadTncLine(line)) continue;
      if (lines.empty() && !first.empty() && line != first) continue;
      lines.push_back(line);
    }
    return lines;
  }
  // Pumps the TNC link until `done` holds (a link's state changes as it is read).
  template <typename Done>
  bool PumpUntil(Done done) {
    return WaitUntil([&] {
      platform::host().tnc_port->Available();
      return done();
    });
  }
  // The packet lines of a simulator log, without their time stamps.
  static std::vector<std::string> Packets(const std::string& log) {
    std::vector<std::string> packets;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
      const std::string text = line.size() > 20 ? line.substr(20) : "";
      if (!text.empty() && text[0] != '#') packets.push_back(text);
    }
    return packets;
  }
};

TEST_F(KissLinkTest, FramesOfEveryAddressFormArriveAsMonitorLines) {
  std::vector<std::string> traffic = {
      "W3ABC>ZOLT:no digipeater",
      "W3ABC>ZOLT,RELAY*:one, repeated",
      "K9XYZ-8>APZ-9,D1,D2,D3*,D4,D5,D6,D7,D8:eight digipeaters, three repeated",
      "K9XYZ>ZOLT,D1,D2,D3,D4,D5,D6,D7,D8*:all eight repeated",
      std::string("W3ABC>ZOLT:escapes \xC0 and \xDB and \xC0\xDB\xDC\xDD at the end"),
  };
  for (int ssid = 1; ssid <= 15; ++ssid)
    traffic.push_back("N0C-" + std::to_string(ssid) + ">ZOLT-" + std::to_string(15 - ssid) + ",WIDE-" +
                      std::to_string(ssid) + "*:ssid");
  for (const WayCase& way : kKissWays) {
    SCOPED_TRACE(way.name);
    Simulator sim;
    station.tnc_port = Start(sim, way.way, {"--traffic", LoopedTraffic(traffic), "--loop"});
    ASSERT_TRUE(OpenTncPort());
    InitTnc();
    FlushTncInput();
    const std::vector<std::string> lines = ReadLines(traffic.size(), kPatience_s, traffic[0]);
    // "ZOLT-0" is how no SSID reads back: a text TNC prints it as "ZOLT".
    std::vector<std::string> expected = traffic;
    expected[5 + 14].replace(expected[5 + 14].find("ZOLT-0"), 6, "ZOLT");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(station.kiss_frames_dropped, 0);
    platform::host().tnc_port.reset();
  }
}

TEST_F(KissLinkTest, OwnPacketsReachTheTncAsTheLinesATextTncWouldSend) {
  station.posit_count = 1;
  station.posit_list[1].Assign("REGATTA   141020 +141020/3858.50N/07628.00WYSailing regatta");
  station.unproto_path = "RELAY,WIDE2-2";
  std::vector<std::string> logged[3];
  for (const Way way : {Way::kText, Way::kKissPty, Way::kKissTcp}) {
    Simulator sim;
    const auto log = dir_ / ("sent" + std::to_string(static_cast<int>(way)) + ".log");
    station.tnc_port = Start(sim, way, {"--log", log.string()});
    ASSERT_TRUE(OpenTncPort());
    InitTnc();
    ASSERT_TRUE(SendBeacon(true));
    ASSERT_TRUE(SendOwnPosit(true));
    ASSERT_TRUE(SendObject('+', 1, true));
    SendTnc(":W3ABC    :hello there{7");
    SendTnc(":W3ABC    :ack3");
    WaitUntil([&] { return ReadFile(log).find(":ack3\n") != std::string::npos; });
    platform::host().tnc_port.reset();
    logged[static_cast<int>(way)] = Packets(ReadFile(log));
  }
  // The position report carries the time it was sent.
  for (auto& packets : logged)
    if (packets.size() > 1 && packets[1].size() > 33) packets[1].replace(27, 6, "DDHHMM");
  const std::vector<std::string> expected = {
      "N0CALL>ZOLT,RELAY,WIDE2-2:@141020/ZOLT 6.5 on line.",
      "N0CALL>ZOLT,RELAY,WIDE2-2:@DDHHMM/3858.70N/07629.50W-Annapolis",
      "N0CALL>ZOLT,RELAY,WIDE2-2:REGATTA  *141020/3858.50N/07628.00WYSailing regatta",
      "N0CALL>ZOLT,RELAY,WIDE2-2::W3ABC    :hello there{7",
      "N0CALL>ZOLT,RELAY,WIDE2-2::W3ABC    :ack3",
  };
  EXPECT_EQ(logged[0], expected) << "the text TNC";
  EXPECT_EQ(logged[1], expected) << "KISS on the pseudo-terminal";
  EXPECT_EQ(logged[2], expected) << "KISS over TCP";
}

TEST_F(KissLinkTest, HfTimingGoesAsAKissParameterAndNoCommandGoesOnTheAir) {
  Simulator sim;
  const auto log = dir_ / "sent.log";
  station.tnc_port = Start(sim, Way::kKissTcp, {"--log", log.string()});
  station.hf_band = base::kTrue;
  ASSERT_TRUE(OpenTncPort());
  InitTnc();
  // A packet after the set-up: once it is logged, all that came before is.
  SendTnc("after the set-up");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(log).find(":after the set-up\n") != std::string::npos; }))
      << ReadFile(log);
  const std::string logged = ReadFile(log);
  EXPECT_NE(logged.find("# TXDELAY 50\n"), std::string::npos) << logged;
  const std::vector<std::string> packets = Packets(logged);
  ASSERT_EQ(packets.size(), 1u) << logged;
  EXPECT_TRUE(packets[0].ends_with(":after the set-up")) << logged;
}

TEST_F(KissLinkTest, ASoftwareTncThatRestartsIsConnectedAgain) {
  Simulator first;
  station.tnc_port = Start(first, Way::kKissTcp, {});
  const std::string address = first.path();
  ASSERT_TRUE(OpenTncPort());
  SendCtrlC();
  const std::vector<std::string> answer = ReadLines(2, kPatience_s);
  ASSERT_EQ(answer.size(), 2u);
  EXPECT_EQ(answer.back(), "cmd:");
  first.Signal(SIGTERM);
  ASSERT_EQ(first.WaitExit(kPatience_s), 0);

  // Gone: the station notices and the TNC no longer answers.
  EXPECT_TRUE(PumpUntil([] { return station.tnc_link_state.find(" up") == std::string::npos; }))
      << station.tnc_link_state;

  Simulator second;
  const auto log = dir_ / "second.log";
  ASSERT_TRUE(second.Start({"--kiss-tcp", address.substr(address.find(':') + 1), "--log", log.string(),
                            "--open-timeout", "20"}));
  // The waits between tries grow while the new one starts; a busy machine
  // may take several.
  ASSERT_TRUE(PumpUntil([] { return station.tnc_link_state.find(" up") != std::string::npos; }))
      << station.tnc_link_state;
  SendCtrlC();
  SendTnc("MYCALL N0CALL");
  SendTnc("conv");
  SendTnc("back again");
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(log).find("N0CALL>ZOLT:back again\n") != std::string::npos; }))
      << ReadFile(log);
}

// A link that cannot connect tells why in its state (the INFO page shows
// it) and on standard error.
class LinkFailureTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    testing::UseRealMachine();
  }
  // The TNC link's state after its first attempt to connect.
  std::string StateAfterFirstAttempt(const std::string& link, std::string& errors) {
    station.tnc_port = link;
    ::testing::internal::CaptureStderr();
    OpenTncPort();
    if (platform::host().tnc_port) platform::host().tnc_port->Available();
    errors = ::testing::internal::GetCapturedStderr();
    return station.tnc_link_state;
  }
};

// A port of 127.0.0.1 that nothing listens on.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST_F(LinkFailureTest, ReasonIsInTheStateAndOnStandardError) {
  const struct {
    std::string link;
    const char* reason;
  } cases[] = {
      {"kiss-tcp:127.0.0.1:" + std::to_string(ClosedPort()), "down (refused), retry in 1 s"},
      {"kiss:/dev/zolt-no-such-device:9600", "down (no such device), retry in 1 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    std::string errors;
    EXPECT_EQ(StateAfterFirstAttempt(c.link, errors), "KISS " + c.link + " " + c.reason);
    EXPECT_NE(errors.find("zolt: KISS " + c.link + " " + c.reason + "\n"), std::string::npos) << errors;
    platform::host().tnc_port.reset();
  }
}

}  // namespace
}  // namespace zolt::link
