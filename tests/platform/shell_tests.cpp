// The DOS shell command: the user's shell runs in the program's terminal and
// the terminal comes back as it was; without a terminal nothing waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shell.h"
#include "real_time.h"

namespace zolt::platform {
namespace {
namespace fs = std::filesystem;

TEST(UserShell, WithoutATerminalReturnsAtOnce) {
  // Run with standard input on /dev/null in a child, as a headless run has it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    setenv("SHELL", "/bin/sh", 1);
    _exit(RunUserShell("Type EXIT to return") == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A child process whose controlling terminal is the slave of a pty; the test
// holds the master and sees what the child's terminal shows.
class ShellInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/zolt-shell-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Script(const std::string& body) {
    const fs::path path = dir_ / "shell";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  // Runs RunUserShell with $SHELL = `shell` in a terminal set to raw mode (as
  // the program keeps it); the child's exit code is the shell's status, or 99
  // when the terminal did not come back raw.
  int RunInTerminal(const fs::path& shell, std::string& shown) {
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0) return -2;
    if (child == 0) {
      termios raw{};
      tcgetattr(STDIN_FILENO, &raw);
      cfmakeraw(&raw);
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      setenv("SHELL", shell.c_str(), 1);
      const int result = RunUserShell("Type EXIT to return to ZOLT");
      termios after{};
      tcgetattr(STDIN_FILENO, &after);
      const bool restored = (after.c_lflag & (ICANON | ECHO)) == 0 && (after.c_oflag & OPOST) == 0;
      _exit(restored ? result : 99);
    }
    // All the terminal showed is read until every holder of it has closed
    // it (a read then fails); only then is the child's end taken.
    int status = 0;
    const bool ended = testing::WaitUntil([&] {
      pollfd p{master, POLLIN, 0};
      while (poll(&p, 1, 0) > 0) {
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return waitpid(child, &status, WNOHANG) == child;
        shown.append(buffer, static_cast<size_t>(n));
      }
      return false;
    });
    close(master);
    if (ended) return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -4;
  }

  fs::path dir_;
};

TEST_F(ShellInTerminal, RunsTheShellAfterTheNoticeAndRestoresTheTerminal) {
  // The shell sees a cooked terminal, however the program had it.
  const fs::path shell = Script("stty -a | grep -q -- ' icanon' && echo cooked-shell; stty raw; exit 7");
  std::string shown;
  EXPECT_EQ(RunInTerminal(shell, shown), 7);
  const size_t notice = shown.find("Type EXIT to return to ZOLT");
  ASSERT_NE(notice, std::string::npos) << shown;
  EXPECT_GT(shown.find("cooked-shell"), notice) << shown;
}

TEST_F(ShellInTerminal, AShellThatCannotStartGives127) {
  std::string shown;
  EXPECT_EQ(RunInTerminal(dir_ / "no-such-shell", shown), 127);
}

}  // namespace
}  // namespace zolt::platform
