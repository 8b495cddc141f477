// Ctrl-C, SIGTERM and SIGHUP end a running station in order, as closing the
// window does: the program quits through its own quit path and exits 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness.h"

namespace zolt::scripts {
namespace {

// Waits up to timeout_s for the child; its wait status, or -1 on time-out.
int WaitFor(pid_t pid, double timeout_s) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

class SignalEnd : public ::testing::TestWithParam<int> {};

TEST_P(SignalEnd, EndsTheDemonstrationInOrder) {
  const fs::path dir = FreshDir("signal-" + std::to_string(GetParam()));
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string log = (dir / "stderr.txt").string();
    std::freopen(log.c_str(), "w", stderr);
    std::freopen("/dev/null", "r", stdin);
    ::execl(ZOLT_PROGRAM, ZOLT_PROGRAM, "--demo", "--headless", "--dir", dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Long enough for the station to open the simulator's TNC and set it up.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  const int status = WaitFor(pid, 20);
  ASSERT_NE(status, -1) << "the station did not end";
  EXPECT_TRUE(WIFEXITED(status)) << ReadFile(dir / "stderr.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEnd, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace zolt::scripts
