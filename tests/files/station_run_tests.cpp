// The station program end to end: a configuration read at start-up, the
// lists kept in BACKUP.BK by the quit and by a signal, and loaded back by
// the FILE menu in the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/state.h"
#include "files/config_file.h"

#define ZOLT_PROGRAM ZOLT_BINARY_DIR "/zolt"
#include "../scripts/harness.h"

namespace zolt::files::testing {
namespace {

using scripts::fs::path;
namespace fs = std::filesystem;

bool ProgramBuilt() { return fs::exists(ZOLT_PROGRAM) && fs::exists(ZOLT_BINARY_DIR "/zolt-tncsim"); }

// The configuration of a station with its TNC on COM1, written as a saved
// one would be.
std::string StationConfig() {
  base::station = {};
  auto& s = base::station;
  s.posit_list[0].Assign("N0ZLT     221405 @221405/3858.70N/07629.50W-Config station");
  s.latest_list[0].Assign("N0ZLT     221405 @221405/ZOLT 6.5 on line.");
  s.tnc_port = "COM1:";
  s.tnc_present = -1;
  s.xmt_on = 0;
  s.view_lat = 39;
  s.view_long = 76.5f;
  s.view_range = 32;
  std::string text;
  for (const std::string& line : ConfigLines()) text += line + "\r\n";
  base::station = {};
  return text;
}

// Runs a script in `dir` (kept between runs); returns the exit status.
int RunIn(const path& dir, const std::string& script) {
  scripts::WriteFile(dir / "test.zs", script);
  const std::string command =
      "cd '" + dir.string() + "' && '" + ZOLT_PROGRAM + "' --headless --dir . --script test.zs 2> stderr.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StationRun, QuitKeepsTheListsAndTheNextRunLoadsThemBack) {
  if (!ProgramBuilt()) GTEST_SKIP() << "build the zolt program first";
  const path dir = scripts::FreshDir("files-quit");
  scripts::WriteFile(dir / "CFIG63A.ZOL", StationConfig());
  const int first = RunIn(dir,
                          "clock 2026-12-22 14:05:00\nwait 2\n"
                          "tnc K3ANP>ZOLT,RELAY*:!3858.40N/07629.80W-Home in Annapolis\nwait 1\n"
                          "tnc W3XYZ-9>ZOLT:!3901.00N/07630.00W>Mobile\nwait 1\n"
                          "dump first.txt\nquit\n");
  ASSERT_EQ(first, 0) << scripts::ReadFile(dir / "stderr.txt");
  auto before = scripts::ReadDump(dir / "first.txt");
  // The configuration was read: no first-run questions, its own station.
  EXPECT_EQ(before["MyCall"], "N0ZLT    ");
  EXPECT_EQ(before["PositCount"], "2");
  const std::string backup = scripts::ReadFile(dir / "BAKS" / "BACKUP.BK");
  EXPECT_NE(backup.find("p,K3ANP     221405 !"), std::string::npos) << backup;
  EXPECT_NE(backup.find("p,W3XYZ-9"), std::string::npos);

  const int second = RunIn(dir,
                           "clock 2026-12-22 15:00:00\nwait 2\n"
                           "type FLB\nkey Enter\nwait 2\n"
                           "dump second.txt\nquit\n");
  ASSERT_EQ(second, 0) << scripts::ReadFile(dir / "stderr.txt");
  auto after = scripts::ReadDump(dir / "second.txt");
  EXPECT_EQ(after["PositCount"], "2");
  EXPECT_EQ(after["PositList[1]"], before["PositList[1]"]);
  EXPECT_EQ(after["PositList[2]"], before["PositList[2]"]);
  EXPECT_EQ(after["LatestList[2]"], before["LatestList[2]"]);
  fs::remove_all(dir);
}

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

// Starts the demonstration, in `dir` or (with none) in the directory it
// makes itself, its standard error written to `log`.
pid_t StartDemo(const path& log, const path& dir = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(log.c_str(), "w", stderr);
    std::freopen("/dev/null", "r", stdin);
    if (dir.empty()) {
      ::execl(ZOLT_PROGRAM, ZOLT_PROGRAM, "--demo", "--headless", static_cast<char*>(nullptr));
    } else {
      ::execl(ZOLT_PROGRAM, ZOLT_PROGRAM, "--demo", "--headless", "--dir", dir.c_str(),
              static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  return pid;
}

// Until the simulator's first stations have been heard: they come 2 s and
// 5 s after the station opens its TNC, which a busy machine may take long
// to reach.
void LetTheDemonstrationRun(pid_t pid) {
  EXPECT_TRUE(zolt::testing::WaitUntil([&] { return scripts::HoldsAPseudoTerminal(pid); }))
      << "the station never opened its TNC";
  std::this_thread::sleep_for(std::chrono::seconds(6));
}

// Runs the demonstration in `dir` until SIGTERM; returns the wait status.
int DemoUntilTerminated(const path& dir) {
  const pid_t pid = StartDemo(dir / "stderr.txt", dir);
  LetTheDemonstrationRun(pid);
  ::kill(pid, SIGTERM);
  return WaitFor(pid, zolt::testing::kPatience_s);
}

TEST(StationRun, TerminatedDemonstrationKeepsItsStationsTwiceOver) {
  if (!ProgramBuilt()) GTEST_SKIP() << "build the zolt program and its TNC simulator first";
  const path dir = scripts::FreshDir("files-demo");
  for (int run = 1; run <= 2; ++run) {
    fs::remove(dir / "BAKS" / "BACKUP.BK");
    const int status = DemoUntilTerminated(dir);
    ASSERT_TRUE(WIFEXITED(status)) << "run " << run << ": " << scripts::ReadFile(dir / "stderr.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run << ": " << scripts::ReadFile(dir / "stderr.txt");
    const std::string backup = scripts::ReadFile(dir / "BAKS" / "BACKUP.BK");
    EXPECT_NE(backup.find("\np,"), std::string::npos) << "run " << run << ": " << backup;
  }
  fs::remove_all(dir);
}

// Two demonstrations at once, each in a directory of its own: neither
// overwrites the other's backup.
TEST(StationRun, DemonstrationsAtOnceEachHaveTheirOwnDirectory) {
  if (!ProgramBuilt()) GTEST_SKIP() << "build the zolt program and its TNC simulator first";
  const path home = scripts::FreshDir("files-demo-home");
  const char* own_state = std::getenv("XDG_STATE_HOME");
  const std::string kept_state = own_state ? own_state : "";
  ::setenv("XDG_STATE_HOME", (home / ".local" / "state").c_str(), 1);
  const pid_t first = StartDemo(home / "first.txt");
  const pid_t second = StartDemo(home / "second.txt");
  if (own_state) {
    ::setenv("XDG_STATE_HOME", kept_state.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  zolt::testing::WaitUntil([&] { return scripts::HoldsAPseudoTerminal(first); });
  LetTheDemonstrationRun(second);
  ::kill(first, SIGTERM);
  ::kill(second, SIGTERM);
  EXPECT_EQ(WaitFor(first, zolt::testing::kPatience_s), 0);
  EXPECT_EQ(WaitFor(second, zolt::testing::kPatience_s), 0);
  std::vector<path> dirs;
  for (const auto& entry : fs::directory_iterator(home / ".local" / "state" / "zolt"))
    dirs.push_back(entry.path());
  ASSERT_EQ(dirs.size(), 2u);
  for (const path& dir : dirs) {
    const std::string named = "zolt: demonstration station directory " + dir.string() + "\n";
    EXPECT_NE((scripts::ReadFile(home / "first.txt") + scripts::ReadFile(home / "second.txt")).find(named),
              std::string::npos)
        << named;
    EXPECT_NE(scripts::ReadFile(dir / "BAKS" / "BACKUP.BK").find("\np,"), std::string::npos) << dir;
  }
  fs::remove_all(home);
}

}  // namespace
}  // namespace zolt::files::testing
