// The own fix through gpsd: a real gpsd, run by gpsfake on a loopback port
// with a receiver's recorded log, is the station's GPS; gpsd stopped and
// started again, the fix comes back.
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "base/state.h"
#include "core/main_loop.h"
#include "link/serial_link.h"
#include "link_fixture.h"
#include "platform/headless_driver.h"
#include "platform/socket.h"

extern char** environ;

namespace zolt::link {
namespace {

using testing::LinkTest;
using zolt::testing::WaitUntil;

const char* const kGpsfake = "/usr/bin/gpsfake";
// The receiver captures in the shared folder beside the source tree.
const std::string kReceiverLog = std::string(ZOLT_SOURCE_DIR) + "/../shared/realdata/nmea/bu353s4.log";

// A loopback port nothing listens on just now, below the range the kernel
// gives connecting sockets: while gpsd restarts, the station's tries to
// connect can then never be given the gpsd port as their own and connect to
// themselves. Tests running at once start their search at different ports.
int FreePort() {
  constexpr int kFirst = 20000, kCount = 12000;
  for (int i = 0; i < kCount; ++i) {
    const int port = kFirst + (static_cast<int>(::getpid()) * 7 + i) % kCount;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (free) return port;
  }
  return 0;
}

// Whether gpsd answers on the loopback port: it greets every client with its
// version report. (A bare connect is not enough: while nothing listens, a
// connect to a port of the local range can be given that same port as its
// own and connect to itself.)
bool GpsdAnswers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  std::string greeting;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    char buffer[512];
    for (pollfd wait{fd, POLLIN, 0}; greeting.find("VERSION") == std::string::npos && ::poll(&wait, 1, 1000) > 0;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      greeting.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  return greeting.find("VERSION") != std::string::npos;
}

// gpsfake playing the log again and again, one sentence each 20 ms (a
// receiver's burst a second at 4800 baud comes about as fast). Its gpsd
// reads the receiver from the start (-n), as a gpsd serving a real receiver
// does, rather than only while a client watches: the probe above is a
// client that comes and goes.
class Gpsfake {
 public:
  bool Start(int port) {
    std::vector<std::string> arguments = {kGpsfake, "-q", "-n", "-P", std::to_string(port), "-c", "0.02", kReceiverLog};
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that its gpsd ends with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int rc = posix_spawn(&pid_, kGpsfake, nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return rc == 0;
  }
  // gpsfake is asked to end, and ends its gpsd. (Asked at once, gpsd may end
  // first, and gpsfake then waits for it for ever.) One that has not ended
  // after a while is killed with its group.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    constexpr double kEndPatience_s = 10;
    if (!WaitUntil([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, kEndPatience_s)) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  ~Gpsfake() { Stop(); }

 private:
  pid_t pid_ = -1;
};

class GpsdTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    if (::access(kGpsfake, X_OK) != 0) GTEST_SKIP() << "gpsfake is missing (Debian packages gpsd, gpsd-clients)";
    if (::access(kReceiverLog.c_str(), R_OK) != 0) GTEST_SKIP() << "no receiver log at " << kReceiverLog;
    testing::UseRealMachine();
    station.tnc_present = 0;
    station.tnc_port = "NONE";
    station.xmt_on = 0;
    // Reads 3 s apart: a fix waiting for its course sentence (this receiver
    // sends none) is taken after 2 s, before the next read.
    station.aux_interval = 3;
  }
  // Main loop passes until the own record holds the receiver's position.
  static bool FixArrives() {
    return WaitUntil([] {
      core::MainLoopPass();
      const std::string own(station.posit_list[0].view());
      return own.find("3747.0") != std::string::npos && own.find("17518.8") != std::string::npos;
    });
  }
};

TEST_F(GpsdTest, GpsdGivesTheOwnFixAndAfterARestartGivesItAgain) {
  const int port = FreePort();
  Gpsfake gpsd;
  ASSERT_TRUE(gpsd.Start(port));
  ASSERT_TRUE(WaitUntil([&] { return GpsdAnswers(port); })) << "gpsd never came up";
  station.aux_port = "gpsd:127.0.0.1:" + std::to_string(port);
  station.gps_on = base::kTrue;
  ASSERT_TRUE(OpenAuxPort());
  ASSERT_TRUE(FixArrives()) << station.posit_list[0].view() << "\n" << station.gps_link_state;
  EXPECT_EQ(station.gps_seen, base::kTrue);

  // gpsd restarts: the station notices it has gone, and finds the new one.
  gpsd.Stop();
  station.posit_list[0].Assign("N0CALL    141020 @141020/3858.70N/07629.50W-Annapolis");
  EXPECT_TRUE(WaitUntil([] {
    core::MainLoopPass();
    return station.gps_link_state.find(" up") == std::string::npos;
  })) << station.gps_link_state;
  Gpsfake again;
  ASSERT_TRUE(again.Start(port));
  // The station's waits between tries grow while gpsd starts.
  ASSERT_TRUE(WaitUntil([&] { return GpsdAnswers(port); })) << "gpsd never came up again";
  EXPECT_TRUE(FixArrives()) << station.posit_list[0].view() << "\n" << station.gps_link_state;
}

}  // namespace
}  // namespace zolt::link
