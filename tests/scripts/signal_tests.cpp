// Ctrl-C, SIGTERM and SIGHUP end a running station in order, as closing the
// window does: the program quits through its own quit path and exits 0 --
// also when the signal comes at the very start, before the demonstration's
// simulator runs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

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

// The processes whose parent is this one (read from /proc).
std::vector<pid_t> ChildrenOfThisProcess() {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFile(entry.path() / "stat");
    // "pid (comm) state ppid ...": the name in brackets may hold blanks.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int parent = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid())
      children.push_back(std::stoi(name));
  }
  return children;
}

// Starts the demonstration headless in `dir`, its standard error in
// stderr.txt there; with `block_quit_signals` it starts with them blocked.
pid_t StartDemonstration(const fs::path& dir, bool block_quit_signals) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const std::string log = (dir / "stderr.txt").string();
  std::freopen(log.c_str(), "w", stderr);
  std::freopen("/dev/null", "r", stdin);
  if (block_quit_signals) {
    sigset_t quit_signals;
    sigemptyset(&quit_signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&quit_signals, s);
    sigprocmask(SIG_BLOCK, &quit_signals, nullptr);
  }
  ::execl(ZOLT_PROGRAM, ZOLT_PROGRAM, "--demo", "--headless", "--dir", dir.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

class SignalEnd : public ::testing::TestWithParam<int> {};

TEST_P(SignalEnd, EndsTheDemonstrationInOrder) {
  const fs::path dir = FreshDir("signal-" + std::to_string(GetParam()));
  const pid_t pid = StartDemonstration(dir, false);
  ASSERT_GE(pid, 0);
  // The station runs with the simulator's TNC open and set up (a second
  // after the opening; a signal during the set-up ends it in order too).
  ASSERT_TRUE(testing::WaitUntil([&] { return HoldsAPseudoTerminal(pid); })) << ReadFile(dir / "stderr.txt");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  const int status = WaitFor(pid, testing::kPatience_s);
  ASSERT_NE(status, -1) << "the station did not end";
  EXPECT_TRUE(WIFEXITED(status)) << ReadFile(dir / "stderr.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "stderr.txt");
}

// The signal is sent the moment the program is executed. The child blocks
// the signals before the exec (a mask survives it), so the signal waits,
// pending, wherever the program is in its start, until it takes the signals
// itself; a program that took them only after starting its simulator would
// have ended by the default action and left the simulator behind.
TEST_P(SignalEnd, SignalAtTheVeryStartEndsInOrderWithNoSimulatorLeft) {
  // Orphans of the station come to this process, where they can be seen.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const fs::path dir = FreshDir("signal-start-" + std::to_string(GetParam()));
  int exec_seen[2];
  ASSERT_EQ(::pipe2(exec_seen, O_CLOEXEC), 0);
  const pid_t pid = StartDemonstration(dir, true);
  ASSERT_GE(pid, 0);
  ::close(exec_seen[1]);
  char byte;
  ASSERT_EQ(::read(exec_seen[0], &byte, 1), 0);  // the end of the pipe: the exec happened
  ::close(exec_seen[0]);
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  const int status = WaitFor(pid, testing::kPatience_s);
  ASSERT_NE(status, -1) << "the station did not end";
  EXPECT_TRUE(WIFEXITED(status)) << ReadFile(dir / "stderr.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "stderr.txt");
  // Nothing the station started is left: no child of ours remains.
  const std::vector<pid_t> orphans = ChildrenOfThisProcess();
  EXPECT_TRUE(orphans.empty()) << "a process the station started was left running";
  for (const pid_t orphan : orphans) {
    ::kill(orphan, SIGKILL);
    ::waitpid(orphan, nullptr, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEnd, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace zolt::scripts
