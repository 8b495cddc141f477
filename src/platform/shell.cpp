// Runs the user's shell in the controlling terminal with fork and exec (never
// through a command string), ignoring the keyboard's interrupt signals while
// it runs, as a DOS program did while COMMAND.COM had the screen.
#include "platform/shell.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zolt::platform {
namespace {

std::string UserShell() {
  const char* shell = std::getenv("SHELL");
  return shell && *shell ? shell : "/bin/sh";
}

// While the shell runs, Ctrl-C and Ctrl-\ belong to it alone.
class IgnoredInterrupts {
 public:
  IgnoredInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~IgnoredInterrupts() {
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  IgnoredInterrupts(const IgnoredInterrupts&) = delete;
  IgnoredInterrupts& operator=(const IgnoredInterrupts&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

int ExitStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

int RunUserShell(const std::string& notice) {
  if (!isatty(STDIN_FILENO)) return -1;
  termios saved{};
  const bool have_settings = tcgetattr(STDIN_FILENO, &saved) == 0;
  // The shell expects a cooked terminal, whatever the program had set.
  if (have_settings) {
    termios cooked = saved;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL;
    cooked.c_oflag |= OPOST;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &cooked);
  }
  std::fputs(notice.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);

  // Everything the child needs is ready before the fork: after it, the child
  // only makes calls that are safe in a copy of a threaded process.
  std::string shell = UserShell();
  char* const argv[] = {shell.data(), nullptr};
  int status = -1;
  {
    IgnoredInterrupts ignored;
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGINT, SIG_DFL);
      signal(SIGQUIT, SIG_DFL);
      execv(argv[0], argv);
      _exit(127);
    }
    if (child > 0) {
      int wait_status = 0;
      pid_t done;
      do {
        done = waitpid(child, &wait_status, 0);
      } while (done < 0 && errno == EINTR);
      if (done == child) status = ExitStatus(wait_status);
    }
  }
  if (have_settings) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
  return status;
}

}  // namespace zolt::platform
