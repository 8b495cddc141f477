// Messaging end to end: a scripted station receives a message and
// acknowledges it on the TNC line, answers with a message of its own, and
// marks that one when its acknowledgement comes back; and two stations, each
// on its own simulated TNC, message each other over a shared channel.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "../link/link_fixture.h"
#include "../link/simulator_process.h"
#include "base/state.h"
#include "base/time_of_day.h"
#include "core/keys.h"
#include "decode/message_reception.h"
#include "decode/receive.h"
#include "harness.h"
#include "link/serial_link.h"
#include "platform/headless_driver.h"
#include "platform/serial.h"
#include "platform/socket.h"
#include "screens/messages.h"


namespace zolt::scripts {
namespace {

// A first run with no TNC questions (callsign, port 1, then defaults).
const std::string kSetUp =
    "clock 2026-12-22 14:05:00\n"
    "wait 1\n"
    "type n0zlt\nkey Enter\ntype 1\nkey Enter\n"
    "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "wait 5\n";

// E and K act on the message window only while it is on screen: a list
// screen drawn over it leaves the outgoing lines alone.
TEST(MessagesScript, EraseOnAListScreenLeavesTheHiddenOutgoingLines) {
  const std::string script = kSetUp +
                             "type s\ntype w3abc\nkey Enter\ntype first\nkey Enter\nwait 1\n"
                             "type s\ntype w3xyz\nkey Enter\ntype second\nkey Enter\nwait 1\n"
                             "type l\nwait 1\ntype e\nwait 1\n"
                             "dump state.txt\nquit\n";
  const RunResult run = RunScript("messages-hidden", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["ScreenName"], "LSL");
  EXPECT_EQ(dump["MsgsShown"], "0");
  EXPECT_EQ(dump["OutMsgCount"], "2");
}

// Received bytes never reach the TNC's command interpreter: a Ctrl-C number
// (which would put the TNC into command mode) or a sender that is no AX.25
// address gets no answer, and what is stored has its control characters
// blanked.
TEST(MessagesScript, ControlCharactersInAMessageNeverReachTheTnc) {
  const std::string script = kSetUp +
                             "wait 20\n"
                             "sent before.txt\n"
                             "tnc W1ABC>ZOLT:N0ZLT    :hi{\x03\n"
                             "wait 2\n"
                             "tnc RES\x03ET>ZOLT:N0ZLT    :restart{1\n"
                             "wait 2\n"
                             "tnc W2ABC-16>ZOLT:N0ZLT    :too high an ssid{2\n"
                             "wait 2\n"
                             "tnc W3ABC>ZOLT:N0ZLT    :bell\x07 inside{\x7f\n"
                             "wait 2\n"
                             "tnc W4ABC-9>ZOLT:N0ZLT    :fine{4\n"
                             "wait 2\n"
                             "sent after.txt\n"
                             "dump state.txt\n"
                             "quit\n";
  const RunResult run = RunScript("message-controls", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::string before = ReadFile(run / "before.txt");
  const std::string answers = ReadFile(run / "after.txt").substr(before.size());
  EXPECT_EQ(answers.find('^'), std::string::npos) << answers;
  const std::string expected = "W4ABC-9  :ack4\\r\n";
  const size_t answer = answers.find(":ack");
  ASSERT_NE(answer, std::string::npos) << answers;
  EXPECT_EQ(answers.substr(answer - 9, expected.size()), expected) << answers;
  EXPECT_EQ(answers.find(":ack", answer + 1), std::string::npos) << "only the well-formed message is answered";
  EXPECT_EQ(answers.find(":rej"), std::string::npos) << answers;

  const std::string dump = ReadFile(run / "state.txt");
  for (const char c : dump) {
    const auto u = static_cast<unsigned char>(c);
    EXPECT_FALSE((u < 0x20 && c != '\n') || u == 0x7F) << "a control character was stored";
  }
  EXPECT_NE(dump.find("W3ABC    :bell  inside{"), std::string::npos) << dump;
}

TEST(MessagesScript, MessageIsAcknowledgedAndTheAnswerRepeatsUntilAcknowledged) {
  // The first beacon has gone out (its command-mode answers are read off
  // the line) before the message comes in.
  const std::string script = kSetUp +
                             "wait 20\n"
                             "tnc W3ABC>ZOLT,RELAY*:N0ZLT    :hello from w3abc{3\n"
                             "wait 2\n"
                             "sent after-receive.txt\n"
                             "type s\ntype w3abc\nkey Enter\ntype got it, thanks\nkey Enter\n"
                             "wait 60\n"
                             "sent after-answer.txt\n"
                             "tnc W3ABC>ZOLT,RELAY*:N0ZLT    :ack1\n"
                             "wait 2\n"
                             "dump state.txt\n"
                             "wait 120\n"
                             "sent at-end.txt\n"
                             "quit\n";
  const RunResult run = RunScript("messages", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;

  const std::string after_receive = ReadFile(run / "after-receive.txt");
  EXPECT_NE(after_receive.find("W3ABC    :ack3\\r"), std::string::npos) << after_receive;

  // Sent at once, then again after 8 and 14 more seconds, and so on.
  const std::string answer_line = "W3ABC    :got it, thanks{1\\r";
  const std::string after_answer = ReadFile(run / "after-answer.txt");
  size_t repeats = 0;
  for (size_t at = after_answer.find(answer_line); at != std::string::npos; at = after_answer.find(answer_line, at + 1))
    ++repeats;
  EXPECT_GE(repeats, 3u) << after_answer;
  EXPECT_LE(repeats, 5u) << "the interval grows: 60 s hold only a few repeats";

  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["TrafficCount"], "1");
  EXPECT_EQ(dump["TrafficLines[1]"], "W3ABC    :hello from w3abc{3");
  EXPECT_EQ(dump["OutMsgCount"], "1");
  EXPECT_EQ(dump["OutMsgLines[1]"], "W3ABC    *ACK* t, thanks{1");

  // Acknowledged: no repeat after the acknowledgement.
  const std::string at_end = ReadFile(run / "at-end.txt");
  EXPECT_EQ(at_end.rfind(answer_line), after_answer.rfind(answer_line)) << "sent again after its acknowledgement";
}

// A new station, its settings as the first run leaves them, speaks today's
// forms: its message goes out as ":ADDRESSEE:text{N", a message with a
// longer ID is acknowledged with the whole ID in today's form, its beacon is
// a status report, its path one today's digipeaters repeat; a classic
// message still gets the classic acknowledgement.
TEST(MessagesScript, NewStationSendsAndAcknowledgesInTodaysForms) {
  const std::string script = kSetUp +
                             "wait 20\n"
                             "tnc W3ABC>ZOLT,WIDE1-1*::N0ZLT    :hello from w3abc{AB12\n"
                             "wait 2\n"
                             "tnc K1XY>ZOLT:N0ZLT    :classic hello{5\n"
                             "wait 2\n"
                             "type s\ntype w3abc\nkey Enter\ntype got it, thanks\nkey Enter\n"
                             "wait 5\n"
                             "dump state.txt\n"
                             "sent sent.txt\n"
                             "quit\n";
  const RunResult run = RunScript("messages-today", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::string sent = ReadFile(run / "sent.txt");
  for (const char* wanted : {"\nUN ZOLT VIA WIDE1-1,WIDE2-1\\r", "\n>ZOLT 6.5 on line.\\r", "\n:W3ABC    :ackAB12\\r",
                             "\nK1XY     :ack5\\r", "\n:W3ABC    :got it, thanks{1\\r"})
    EXPECT_NE(sent.find(wanted), std::string::npos) << wanted << " in\n" << sent;
  EXPECT_EQ(sent.find("VIA RELAY"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("/ZOLT 6.5"), std::string::npos) << "no classic beacon:\n" << sent;
  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["TodaysForms"], "-1");
  EXPECT_EQ(dump["UnprotoPath"], "WIDE1-1,WIDE2-1");
  EXPECT_EQ(dump["TrafficLines[1]"], "W3ABC    :hello from w3abc{AB12");
  EXPECT_EQ(dump["TrafficLines[2]"], "K1XY     :classic hello{5");
}

// ---- Two stations over two simulated TNCs ----

using zolt::testing::kSimulator;
using zolt::testing::Simulator;

// This process is station N0ZLT; the far station W3AAA is a plain terminal
// on the other simulator that reads what it hears and types its answers.
class TwoStations : public link::testing::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    if (!fs::exists(kSimulator)) GTEST_SKIP() << "build zolt-tncsim first";
    auto& h = platform::host();
    h.clock = std::make_unique<platform::Clock>(platform::MakeSystemTimeSource());
    h.driver = std::make_unique<platform::HeadlessDriver>();
    h.open_port = link::testing::OpenByName;
    h.open_socket = [](const std::string& peer, int port, int& error_number) {
      return platform::ConnectTcp(peer, port, 1, error_number);
    };
    station.my_call = "N0ZLT    ";
    station.posit_list[0].Assign("N0ZLT     141020 @141020/3858.70N/07629.50W-Annapolis");
  }
  // Runs this station's reception until `done` holds.
  template <typename Done>
  bool ReceiveUntil(Done done) {
    return testing::WaitUntil([&] {
      if (platform::host().tnc_port->Available() > 0) decode::ReceiveLines();
      return done();
    });
  }
  // What the far station hears until a line contains `wanted`.
  bool FarStationHears(platform::SerialPort& far, const std::string& wanted) {
    return testing::WaitUntil([&] {
      while (far.Available() > 0) heard_ += far.Read(far.Available());
      return heard_.find(wanted) != std::string::npos;
    });
  }
  // Messages each way between this station (on a KISS TNC over TCP when
  // `kiss`, else on a text TNC) and W3AAA on a text TNC.
  void Exchange(bool kiss);
  std::string heard_;
};

TEST_F(TwoStations, MessageEachWayIsAcknowledgedOverTheSharedChannel) { Exchange(false); }

// This station on a KISS TNC over TCP, the far one on a text TNC.
TEST_F(TwoStations, MessagesBetweenAKissStationAndATextStationAreAcknowledged) { Exchange(true); }

void TwoStations::Exchange(bool kiss) {
  const std::string channel = (dir_ / "channel").string();
  Simulator near_tnc, far_tnc;
  std::vector<std::string> near_arguments = {"--channel", channel, "--open-timeout", "20"};
  if (kiss) near_arguments.insert(near_arguments.end(), {"--kiss-tcp", "0"});
  ASSERT_TRUE(near_tnc.Start(near_arguments));
  ASSERT_TRUE(far_tnc.Start({"--channel", channel, "--open-timeout", "20"}));
  int error = 0;
  auto far = platform::OpenSerialDevice(far_tnc.path(), 9600, error);
  ASSERT_TRUE(far);
  station.tnc_port = kiss ? "kiss-tcp:" + near_tnc.path() : near_tnc.path();
  ASSERT_TRUE(link::OpenTncPort());
  link::SendCtrlC();
  link::SendTnc("MYCALL N0ZLT");
  link::SendTnc("UNPROTO ZOLT");
  link::SendTnc("conv");
  far->Write("\x03MYCALL W3AAA\rUNPROTO ZOLT\rconv\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  link::FlushTncInput();

  // W3AAA to N0ZLT: stored here, and the acknowledgement reaches W3AAA.
  far->Write("N0ZLT    :hello from A{4\r");
  ASSERT_TRUE(ReceiveUntil([] { return station.traffic_count == 1; }));
  EXPECT_EQ(station.traffic_lines[1], "W3AAA    :hello from A{4");
  EXPECT_TRUE(FarStationHears(*far, "N0ZLT>ZOLT:W3AAA    :ack4")) << heard_;

  // N0ZLT answers with S; W3AAA hears it and acknowledges it.
  TypeKeys("S\ranswer from N0ZLT\r");
  core::DispatchKeys();
  ASSERT_EQ(station.out_msg_count, 1);
  EXPECT_TRUE(FarStationHears(*far, "N0ZLT>ZOLT:W3AAA    :answer from N0ZLT{1")) << heard_;
  far->Write("N0ZLT    :ack1\r");
  EXPECT_TRUE(ReceiveUntil([] { return station.out_msg_lines[1] == "W3AAA    *ACK* r from N0ZLT{1"; }))
      << station.out_msg_lines[1];
}

// ---- Two ZOLT stations, today's forms on or off at each ----

// A second station, W3AAA, is this program run as a user runs it (headless,
// real time) on a text TNC; its configuration is the one a scripted first
// run saves, with the today's-forms line removed for a station of the
// classic forms. It answers what it hears; this station, N0ZLT on a KISS TNC
// over TCP, sends.
class FarStation {
 public:
  ~FarStation() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Start(const std::string& tnc_path, bool todays_forms) {
    const RunResult setup = RunScript(std::string("far-") + (todays_forms ? "today" : "classic"),
                                      "clock 2026-12-22 14:05:00\nwait 1\n"
                                      "type w3aaa\nkey Enter\ntype 1\nkey Enter\n"
                                      "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
                                      "wait 5\nquit\n");
    dir_ = setup.dir;
    std::vector<std::string> lines;
    std::istringstream config(ReadFile(dir_ / "CFIG63A.ZOL"));
    for (std::string line; std::getline(config, line);) lines.push_back(line);
    if (lines.size() != 71) return false;
    if (!todays_forms) lines.pop_back();
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteFile(dir_ / "CFIG63A.ZOL", text);
    const std::string program = ZOLT_PROGRAM, dir = dir_.string();
    std::vector<std::string> args = {program, "--headless", "--dir", dir, "--tnc", tnc_path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = (dir_ / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

struct TodaysCase {
  bool near_on, far_on;
};

class TwoZoltStations : public TwoStations, public ::testing::WithParamInterface<TodaysCase> {};

// A message with a five-character ID and one composed with S go from N0ZLT
// to W3AAA; each is acknowledged with its whole ID (in today's form only
// from a station with the setting on, and only for a message in today's
// form) and marked acknowledged here.
TEST_P(TwoZoltStations, MessagesWithTheirWholeIdAreAcknowledged) {
  const TodaysCase c = GetParam();
  const std::string channel = (dir_ / "channel").string(), far_log = (dir_ / "far.log").string();
  Simulator near_tnc, far_tnc;
  ASSERT_TRUE(near_tnc.Start({"--channel", channel, "--open-timeout", "20", "--kiss-tcp", "0"}));
  ASSERT_TRUE(far_tnc.Start({"--channel", channel, "--open-timeout", "20", "--log", far_log}));
  FarStation far;
  ASSERT_TRUE(far.Start(far_tnc.path(), c.far_on));
  // The far station is on the air once its first packet is logged.
  ASSERT_TRUE(testing::WaitUntil([&] { return ReadFile(far_log).find("W3AAA>ZOLT") != std::string::npos; }))
      << ReadFile(far_log);
  station.todays_forms = base::Flag(c.near_on);
  station.xmt_on = base::kTrue;
  station.tnc_port = "kiss-tcp:" + near_tnc.path();
  ASSERT_TRUE(link::OpenTncPort());
  link::SendCtrlC();
  link::SendTnc("MYCALL N0ZLT");
  link::SendTnc("UNPROTO ZOLT VIA WIDE1-1,WIDE2-1");
  link::SendTnc("conv");
  link::FlushTncInput();

  station.out_msg_count = 1;
  station.out_msg_lines[1] = "W3AAA    :five character id{AB123";
  station.msg_next_xmit[1] = base::Now() - 1;
  station.msg_interval[1] = 8;
  const auto marked = [](int i) { return station.out_msg_lines[i].substr(9, 6) == decode::kAckMark; };
  EXPECT_TRUE(ReceiveUntil([&] {
    screens::RunMessageScheduler();
    return marked(1);
  })) << station.out_msg_lines[1] << "\n" << ReadFile(far_log);
  const std::string type = c.near_on && c.far_on ? ":" : "";
  EXPECT_NE(ReadFile(far_log).find(":" + type + "N0ZLT    :ackAB123\n"), std::string::npos) << ReadFile(far_log);

  // Composed with S: the number 1, acknowledged as "ack1".
  TypeKeys("S\rw3aaa\ranswer from N0ZLT\r");
  core::DispatchKeys();
  ASSERT_EQ(station.out_msg_count, 2);
  EXPECT_TRUE(ReceiveUntil([&] {
    screens::RunMessageScheduler();
    return marked(2);
  })) << station.out_msg_lines[2] << "\n" << ReadFile(far_log);
  EXPECT_NE(ReadFile(far_log).find(":" + type + "N0ZLT    :ack1\n"), std::string::npos) << ReadFile(far_log);
}

INSTANTIATE_TEST_SUITE_P(TodaysForms, TwoZoltStations,
                         ::testing::Values(TodaysCase{true, true}, TodaysCase{true, false}, TodaysCase{false, true}),
                         [](const auto& info) {
                           return std::string(info.param.near_on ? "NearOn" : "NearOff") +
                                  (info.param.far_on ? "FarOn" : "FarOff");
                         });

}  // namespace
}  // namespace zolt::scripts
