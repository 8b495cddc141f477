// The DOS shell command: the user's own shell, run in the terminal the
// program was started from, after which the program carries on.
#pragma once

#include <string>

namespace zolt::platform {

// Prints `notice` (with a line end) on the terminal, runs the user's shell
// ($SHELL, else /bin/sh) there and waits for it; the terminal's settings are
// put back as they were afterwards. Returns the shell's exit status (128 +
// the signal number when a signal ended it), 127 when it could not be
// started, -1 when no process could be made for it, and -1 at once when
// standard input is no terminal, so that a headless run never waits on a
// shell nobody can type into.
int RunUserShell(const std::string& notice);

}  // namespace zolt::platform
