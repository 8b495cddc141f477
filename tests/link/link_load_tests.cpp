// The links against peers that are hostile or merely busy, on real sockets
// of 127.0.0.1 and real pseudo-terminals, on the real clock: control
// characters from the GPS reach no record, packet or screen; a peer that
// never answers and a resolver that never replies do not hold the main loop;
// a KISS TNC, a feed and a gpsd that send at full speed slow their own link
// and nothing else, with memory bounded and keys taken as ever.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/state.h"
#include "core/dump.h"
#include "core/main_loop.h"
#include "link/gpsd_link.h"
#include "link/kiss.h"
#include "link/serial_link.h"
#include "link/transmit.h"
#include "link_fixture.h"

namespace zolt::link {
namespace {

using Clock = std::chrono::steady_clock;
using testing::FakeTnc;
using testing::LinkTest;
using testing::PtyPair;
using zolt::testing::SecondsSince;
using zolt::testing::WaitUntil;

// A listening socket on a free port of 127.0.0.1.
int Listen(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, backlog) != 0) return -1;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

// A peer on 127.0.0.1 that takes one client, sends it `greeting`, then
// `block` again and again as fast as the connection takes it (forever, or
// `total` bytes), until it is stopped.
class Peer {
 public:
  Peer(std::string greeting, std::string block, size_t total = 0)
      : greeting_(std::move(greeting)), block_(std::move(block)), total_(total) {
    listener_ = Listen(4, port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~Peer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }
  size_t sent() const { return sent_; }

 private:
  void Serve() {
    pollfd waiting{listener_, POLLIN, 0};
    while (!stop_ && ::poll(&waiting, 1, 50) <= 0) {
    }
    if (stop_) return;
    const int client = ::accept(listener_, nullptr, nullptr);
    const timeval limit{0, 50000};
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string_view rest = greeting_;
    while (!stop_) {
      if (rest.empty()) {
        if (block_.empty() || (total_ > 0 && sent_ >= total_)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          continue;
        }
        rest = block_;
      }
      const ssize_t put = ::send(client, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (put > 0) {
        rest.remove_prefix(static_cast<size_t>(put));
        sent_ += static_cast<size_t>(put);
      } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        break;
      }
    }
    ::close(client);
  }

  std::string greeting_, block_;
  size_t total_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<size_t> sent_ = 0;
  std::thread thread_;
};

bool HasControlCharacter(std::string_view text, std::string_view allowed = "") {
  return std::any_of(text.begin(), text.end(), [&](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 || u == 0x7F) && allowed.find(c) == std::string_view::npos;
  });
}

// Resident memory of this process in bytes.
long ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  return 0;
}

// One pass of the main loop and its wait; the time both took.
double TimedPass(double wait_s = 0.02) {
  const auto start = Clock::now();
  core::MainLoopPass();
  platform::host().driver->Idle(wait_s);
  return SecondsSince(start);
}

class LinkLoadTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    testing::UseRealMachine();
    station.xmt_on = base::kFalse;
    station.link_mode = "TNC";
    station.screen_name = "MAP";
  }
  void TearDown() override {
    platform::host().feed_port.reset();
    LinkTest::TearDown();
  }
};

// ---- Control characters from the GPS ----

// An RMC sentence with a Ctrl-C inside its longitude (on a serial line,
// another control character ahead of it as well).
const std::string kRmcWithCtrlC =
    "$GPRMC,102030,A,3901.00,N,0770\x03"
    "0.00,W,000.0,000.0,140324,,*00\r\n";

// The own position from the poisoned sentence is placed, and neither the own
// record, the packet sent, the TNC's beacon text nor the dump holds a
// control character.
void ExpectNoControlCharacterReachesTheStation(FakeTnc& tnc) {
  ASSERT_TRUE(WaitUntil([] {
    core::MainLoopPass();
    platform::host().driver->Idle(0.02);
    return station.posit_list[0].view().find("3901.00N") != std::string_view::npos;
  })) << station.posit_list[0].view();
  SendOwnPosit(true);
  EXPECT_FALSE(HasControlCharacter(station.posit_list[0].view())) << station.posit_list[0].view();
  ASSERT_FALSE(tnc.packets.empty());
  for (const std::string& packet : tnc.packets) EXPECT_FALSE(HasControlCharacter(packet)) << packet;
  EXPECT_NE(tnc.packets.back().find("3901.00N"), std::string::npos) << tnc.packets.back();
  EXPECT_FALSE(HasControlCharacter(station.tnc_beacon_text)) << station.tnc_beacon_text;
  EXPECT_EQ(core::DumpText().find('\x03'), std::string::npos);
}

class GpsControlCharacters : public LinkLoadTest {
 protected:
  void SetUp() override {
    LinkLoadTest::SetUp();
    FakeTnc& tnc = InstallFakeTnc();
    tnc.command_mode = false;
    tnc_ = &tnc;
    station.gps_on = base::kTrue;
    station.aux_interval = 0;
    station.aux_last_read = platform::host().clock->SecondsSinceMidnight() - 3;
  }
  FakeTnc* tnc_ = nullptr;
};

TEST_F(GpsControlCharacters, OnTheAuxiliaryPortReachNothing) {
  PtyPair gps;
  ASSERT_TRUE(gps.ok());
  station.aux_port = gps.slave_path();
  ASSERT_TRUE(OpenAuxPort());
  gps.Deliver("\x01" + kRmcWithCtrlC);
  ExpectNoControlCharacterReachesTheStation(*tnc_);
}

TEST_F(GpsControlCharacters, ThroughGpsdReachNothing) {
  Peer gpsd("{\"class\":\"VERSION\"}\r\n" + kRmcWithCtrlC, "");
  station.aux_port = "gpsd:127.0.0.1:" + std::to_string(gpsd.port());
  ASSERT_TRUE(OpenAuxPort());
  ExpectNoControlCharacterReachesTheStation(*tnc_);
}

// ---- Connections that never complete ----

// A port whose backlog is full: its listener never accepts, and the
// connections that fill the queue are held, so a new connect gets no answer.
class DeafPeer {
 public:
  DeafPeer() {
    listener_ = Listen(0, port_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    // Connections are made until one is left unanswered.
    for (int i = 0; i < 16 && !full_; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(fd);
      pollfd waiting{fd, POLLOUT, 0};
      full_ = ::poll(&waiting, 1, 300) == 0;
    }
  }
  ~DeafPeer() {
    for (const int fd : fillers_) ::close(fd);
    ::close(listener_);
  }
  bool full() const { return full_; }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  bool full_ = false;
  std::vector<int> fillers_;
};

// Main loop passes for `seconds`; the longest of them. Each state the TNC
// link went through is kept in `states`.
double LongestPassFor(double seconds, std::vector<std::string>& states) {
  double longest = 0;
  for (const auto start = Clock::now(); SecondsSince(start) < seconds;) {
    longest = std::max(longest, TimedPass());
    if (states.empty() || states.back() != station.tnc_link_state) states.push_back(station.tnc_link_state);
  }
  return longest;
}

bool WentThrough(const std::vector<std::string>& states, std::string_view state) {
  return std::any_of(states.begin(), states.end(),
                     [&](const std::string& s) { return s.find(state) != std::string::npos; });
}

TEST_F(LinkLoadTest, PeerThatNeverAnswersNeverHoldsTheLoop) {
  DeafPeer peer;
  ASSERT_TRUE(peer.full()) << "the backlog could not be filled";
  station.tnc_present = base::kTrue;
  station.tnc_port = "kiss-tcp:127.0.0.1:" + std::to_string(peer.port());
  ASSERT_TRUE(OpenTncPort());
  EXPECT_NE(station.tnc_link_state.find("connecting"), std::string::npos) << station.tnc_link_state;
  // The attempts time out after 1 s each and are made again.
  std::vector<std::string> states;
  EXPECT_LT(LongestPassFor(4, states), 0.1);
  EXPECT_TRUE(WentThrough(states, "down (")) << ::testing::PrintToString(states);
  EXPECT_FALSE(WentThrough(states, " up")) << ::testing::PrintToString(states);
}

TEST_F(LinkLoadTest, ResolverThatNeverRepliesNeverHoldsTheLoop) {
  platform::host().open_socket = [](const std::string& peer, int port, int& error_number) {
    const platform::NameLookup silent = [](const char*, const char*, const addrinfo*, addrinfo**) {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      return EAI_AGAIN;
    };
    return platform::ConnectTcp(peer, port, 1, error_number, silent);
  };
  station.tnc_present = base::kTrue;
  station.tnc_port = "kiss-tcp:tnc.example.net:8001";
  ASSERT_TRUE(OpenTncPort());
  std::vector<std::string> states;
  EXPECT_LT(LongestPassFor(2.5, states), 0.1);
  EXPECT_TRUE(WentThrough(states, "down (")) << ::testing::PrintToString(states);
  EXPECT_FALSE(WentThrough(states, " up")) << ::testing::PrintToString(states);
}

// Each way an attempt fails leaves its reason on the port, for the link to
// tell; none of them holds the caller.
TEST(ConnectionFailure, EachAttemptEndsWithItsReasonWithoutWaiting) {
  DeafPeer deaf;
  ASSERT_TRUE(deaf.full()) << "the backlog could not be filled";
  int closed_port = 0;
  ::close(Listen(1, closed_port));  // a port nothing listens on now
  const platform::NameLookup no_such_name = [](const char*, const char*, const addrinfo*, addrinfo**) {
    return EAI_NONAME;
  };
  const platform::NameLookup silent = [](const char*, const char*, const addrinfo*, addrinfo**) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return EAI_AGAIN;
  };
  struct Case {
    const char* what;
    std::string host;
    int port;
    platform::NameLookup lookup;
    const char* reason;
  } const cases[] = {
      {"nothing listens", "127.0.0.1", closed_port, platform::SystemNameLookup(), "refused"},
      {"the peer never answers", "127.0.0.1", deaf.port(), platform::SystemNameLookup(), "timed out"},
      {"the name has no address", "tnc.example.net", 8001, no_such_name, "unknown host"},
      {"the resolver never replies", "tnc.example.net", 8001, silent, "timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int error_number = -1;
    const auto start = Clock::now();
    auto port = platform::ConnectTcp(c.host, c.port, 1, error_number, c.lookup);
    ASSERT_TRUE(port);
    EXPECT_EQ(error_number, platform::serial_error::kNone);
    double longest_look_s = 0;
    for (bool connecting = true; connecting;) {
      const auto look = Clock::now();
      connecting = port->Connecting();
      longest_look_s = std::max(longest_look_s, SecondsSince(look));
      ASSERT_LT(SecondsSince(start), zolt::testing::kPatience_s);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LT(longest_look_s, 0.1);
    EXPECT_TRUE(port->Lost());
    EXPECT_EQ(port->FailureReason(), c.reason);
    EXPECT_EQ(port->Available(), 0);
    EXPECT_EQ(port->Read(100), "");
  }
}

// ---- Floods ----

// How long each flood lasts: a few seconds in the tests; the benchmark
// (bench/link_flood.sh) sets ZOLT_FLOOD_SECONDS to 30.
double FloodSeconds() {
  const char* given = std::getenv("ZOLT_FLOOD_SECONDS");
  return given ? std::atof(given) : 4;
}

struct FloodFigures {
  double longest_pass_s = 0;
  long most_resident = 0;
  double key_seen_after_s = -1;  // -1: never
};

// Main loop passes for `seconds` while a peer floods; halfway a key is
// typed, and the time until the dump shows it taken is noted.
FloodFigures RunFlood(double seconds) {
  FloodFigures figures;
  const auto start = Clock::now();
  std::optional<Clock::time_point> typed;
  while (SecondsSince(start) < seconds) {
    figures.longest_pass_s = std::max(figures.longest_pass_s, TimedPass());
    figures.most_resident = std::max(figures.most_resident, ResidentBytes());
    if (!typed && SecondsSince(start) > seconds / 2) {
      station.last_key.clear();
      platform::host().keyboard.Push(platform::Key(1, 'k'));
      typed = Clock::now();
    }
    if (typed && figures.key_seen_after_s < 0 && core::DumpText().find("\nLastKey=K\n") != std::string::npos)
      figures.key_seen_after_s = SecondsSince(*typed);
  }
  std::printf("flood of %.0f s: longest pass %.3f s, most resident %.1f MB, key taken after %.3f s\n",
              seconds, figures.longest_pass_s, static_cast<double>(figures.most_resident) / (1 << 20),
              figures.key_seen_after_s);
  return figures;
}

constexpr long kMostResident = 64L << 20;
// The address sanitizer's shadow memory and quarantine of freed blocks make
// resident memory say nothing of the station's own; it is checked in the
// other builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMeaningful = false;
#else
constexpr bool kResidentMeaningful = true;
#endif

void ExpectTheStationKeptUp(const FloodFigures& figures) {
  EXPECT_LT(figures.longest_pass_s, 1.0);
  if (kResidentMeaningful) {
    EXPECT_LT(figures.most_resident, kMostResident);
  }
  EXPECT_GE(figures.key_seen_after_s, 0) << "the key was never taken";
  EXPECT_LT(figures.key_seen_after_s, 1.0);
}

// About 64 kB of a kind of line, numbered.
std::string Repeated(const std::function<std::string(int)>& line) {
  std::string block;
  for (int i = 0; block.size() < (1 << 16); ++i) block += line(i);
  return block;
}

std::string KissFrame(int i) {
  std::string ax25;
  kiss::UiFrame("W3ABC-" + std::to_string(i % 16), "ZOLT", "WIDE1-1",
                "!3859.11N/07629.45W-flood " + std::to_string(i), ax25);
  return kiss::Frame(kiss::kData, ax25);
}

std::string FeedLine(int i) {
  return "K" + std::to_string(i % 10) + "XYZ>ZOLT,TCPIP*,qAC,T2TEST:!3859.11N/07629.45W-feed " +
         std::to_string(i) + "\r\n";
}

std::string GpsdBurst(int) {
  return "$GPRMC,102030,A,3901.00,N,07700.00,W,000.0,000.0,140324,,*00\r\n"
         "$GPGGA,102030,3901.00,N,07700.00,W,1,08,0.9,50.0,M,-33.0,M,,*00\r\n"
         "$GPGSV,3,1,12,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n"
         "{\"class\":\"SKY\",\"satellites\":[]}\r\n";
}

TEST_F(LinkLoadTest, KissTncFloodingOverTcpSlowsOnlyItsOwnLink) {
  Peer tnc("", Repeated(KissFrame));
  station.tnc_present = base::kTrue;
  station.tnc_port = "kiss-tcp:127.0.0.1:" + std::to_string(tnc.port());
  ASSERT_TRUE(OpenTncPort());
  const FloodFigures figures = RunFlood(FloodSeconds());
  ExpectTheStationKeptUp(figures);
  EXPECT_GT(station.kiss_frames_heard, 1000);
  EXPECT_GE(station.posit_count, 16) << "the flooding stations are not in the tables";
}

TEST_F(LinkLoadTest, FeedFloodingSlowsOnlyItsOwnLink) {
  Peer server("# flood server\r\n", Repeated(FeedLine));
  station.tnc_present = base::kFalse;
  station.feed_link = "feed:127.0.0.1:" + std::to_string(server.port());
  OpenFeedBeside();
  ASSERT_TRUE(platform::host().feed_port);
  const float before = station.packet_count;
  ExpectTheStationKeptUp(RunFlood(FloodSeconds()));
  EXPECT_GT(station.packet_count - before, 1000);
  EXPECT_GE(station.posit_count, 10) << "the flooding stations are not in the tables";
}

class GpsdLoadTest : public LinkLoadTest {
 protected:
  void OpenGpsd(const Peer& gpsd) {
    station.tnc_present = base::kFalse;
    station.gps_on = base::kTrue;
    station.aux_interval = 0;
    station.aux_port = "gpsd:127.0.0.1:" + std::to_string(gpsd.port());
    ASSERT_TRUE(OpenAuxPort());
  }
};

TEST_F(GpsdLoadTest, GpsdFloodingSlowsOnlyItsOwnLink) {
  Peer gpsd("{\"class\":\"VERSION\"}\r\n", Repeated(GpsdBurst));
  OpenGpsd(gpsd);
  ExpectTheStationKeptUp(RunFlood(FloodSeconds()));
  EXPECT_NE(station.posit_list[0].view().find("3901.00N"), std::string_view::npos)
      << station.posit_list[0].view();
}

// The burst goes out as fast as the station lets it; whatever the kernel
// holds of it waits there while the station reads at its own pace.
TEST_F(GpsdLoadTest, GpsdBurstOf32MegabytesFreezesNothing) {
  constexpr size_t kBurst = 32u << 20;
  Peer gpsd("{\"class\":\"VERSION\"}\r\n", Repeated(GpsdBurst), kBurst);
  OpenGpsd(gpsd);
  station.aux_interval = 1;
  ASSERT_TRUE(WaitUntil([&] {
    TimedPass();
    return gpsd.sent() > (1u << 20);
  }));
  ExpectTheStationKeptUp(RunFlood(FloodSeconds()));
  std::printf("of the burst, %zu bytes sent\n", gpsd.sent());
}

// ---- Peers that never read ----

// A peer on 127.0.0.1 that takes each connection and never reads from it,
// with a small receive buffer so that what the station sends backs up soon.
class NonReadingPeer {
 public:
  NonReadingPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 4096;
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 4);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~NonReadingPeer() {
    stop_ = true;
    thread_.join();
    for (const int fd : clients_) ::close(fd);
    ::close(listener_);
  }
  int port() const { return port_; }
  int accepted() const { return accepted_; }
  // The descriptor of the connection taken `index`th, once accepted() says so.
  int client(int index) const { return clients_.at(static_cast<size_t>(index)); }

 private:
  void Serve() {
    pollfd waiting{listener_, POLLIN, 0};
    while (!stop_) {
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      clients_.push_back(client);
      ++accepted_;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<int> accepted_ = 0;
  std::vector<int> clients_;
  std::thread thread_;
};

// What a peer does not read at once waits in the port, and it all reaches
// the peer, in order, once the peer reads: nothing is lost on the way.
TEST(SocketWrite, KeptBytesReachAPeerThatReadsLateInOrder) {
  NonReadingPeer peer;
  int error_number = -1;
  auto port = platform::ConnectTcp("127.0.0.1", peer.port(), 5, error_number);
  ASSERT_TRUE(port);
  ASSERT_TRUE(WaitUntil([&] { return !port->Connecting(); }));
  ASSERT_TRUE(WaitUntil([&] { return peer.accepted() == 1; }));
  std::string sent;
  for (int i = 0; !port->HasUnsent(); ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(100, '.') + "\n";
    ASSERT_TRUE(port->Write(line));
    sent += line;
    ASSERT_LT(sent.size(), 64u << 20) << "the kernel never stopped taking";
  }
  for (int i = 0; i < 100; ++i) {  // some more behind what waits
    const std::string line = "late " + std::to_string(i) + "\n";
    ASSERT_TRUE(port->Write(line));
    sent += line;
  }
  std::string received;
  const int client = peer.client(0);
  char buffer[65536];
  ASSERT_TRUE(WaitUntil([&] {
    port->Available();  // each look sends what it can
    for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
      received.append(buffer, static_cast<size_t>(got));
    return received.size() >= sent.size();
  }));
  EXPECT_TRUE(received == sent) << "bytes lost or out of order";
  EXPECT_FALSE(port->HasUnsent());
  EXPECT_FALSE(port->Lost());
}

struct UnreadFigures {
  double longest_pass_s = 0;
  long most_resident = 0;
  std::vector<std::string> states;
};

// Main loop passes, each after a burst of own packets written to `port` in
// converse mode, until the link has been given up and is up again (or
// patience runs out). The link that comes back is a fresh TNC in command
// mode, so the sending stops there.
UnreadFigures SendToNonReadingPeer(platform::SerialPort& port, const std::string& state) {
  constexpr int kPacketsPerPass = 50;
  const std::string packet = "!3859.11N/07629.45W-" + std::string(180, 'x') + "\r";
  UnreadFigures figures;
  const auto start = Clock::now();
  const auto again_up = [&] {
    return WentThrough(figures.states, " lost") && state.find(" up") != std::string::npos;
  };
  while (!again_up() && SecondsSince(start) < zolt::testing::kPatience_s) {
    const auto pass = Clock::now();
    for (int i = 0; i < kPacketsPerPass; ++i) port.Write(packet);
    TimedPass();
    figures.longest_pass_s = std::max(figures.longest_pass_s, SecondsSince(pass));
    figures.most_resident = std::max(figures.most_resident, ResidentBytes());
    if (figures.states.empty() || figures.states.back() != state) figures.states.push_back(state);
  }
  std::printf("to a peer that never reads: longest pass %.3f s, most resident %.1f MB, %.1f s\n",
              figures.longest_pass_s, static_cast<double>(figures.most_resident) / (1 << 20), SecondsSince(start));
  return figures;
}

void ExpectGivenUpWithoutHolding(const UnreadFigures& figures, const NonReadingPeer& peer) {
  EXPECT_LT(figures.longest_pass_s, 0.1);
  if (kResidentMeaningful) {
    EXPECT_LT(figures.most_resident, kMostResident);
  }
  EXPECT_TRUE(WentThrough(figures.states, "lost (stopped reading)")) << ::testing::PrintToString(figures.states);
  EXPECT_TRUE(WaitUntil([&] { return peer.accepted() >= 2; })) << "the link did not connect again";
}

TEST_F(LinkLoadTest, KissTncOverTcpThatNeverReadsHoldsNoTransmission) {
  NonReadingPeer tnc;
  station.tnc_present = base::kTrue;
  station.tnc_port = "kiss-tcp:127.0.0.1:" + std::to_string(tnc.port());
  ASSERT_TRUE(OpenTncPort());
  platform::SerialPort& port = *platform::host().tnc_port;
  ASSERT_TRUE(WaitUntil([&] {
    TimedPass();
    return tnc.accepted() == 1 && station.tnc_link_state.find(" up") != std::string::npos;
  })) << station.tnc_link_state;
  port.Write("\x03MYCALL N0CALL\rUN ZOLT VIA RELAY\rconv\r");
  port.Read(port.Available());  // the TNC's answers, as its set-up takes them
  ExpectGivenUpWithoutHolding(SendToNonReadingPeer(port, station.tnc_link_state), tnc);
}

TEST_F(LinkLoadTest, FeedThatNeverReadsHoldsNoTransmission) {
  NonReadingPeer server;
  station.tnc_present = base::kFalse;
  station.feed_passcode = "12345";
  station.feed_link = "feed:127.0.0.1:" + std::to_string(server.port());
  OpenFeedBeside();
  ASSERT_TRUE(platform::host().feed_port);
  platform::SerialPort& port = *platform::host().feed_port;
  ASSERT_TRUE(WaitUntil([&] {
    TimedPass();
    return server.accepted() == 1 && station.feed_link_state.find(" up") != std::string::npos;
  })) << station.feed_link_state;
  port.Write("\x03MYCALL N0CALL\rconv\r");
  port.Read(port.Available());  // the TNC's answers, as its set-up takes them
  ExpectGivenUpWithoutHolding(SendToNonReadingPeer(port, station.feed_link_state), server);
}


}  // namespace
}  // namespace zolt::link
