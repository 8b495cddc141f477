// A helper program started by the station (the TNC simulator of the
// demonstration): started with an argument list, never through a shell,
// and ended when the station ends.
#pragma once

#include <string>
#include <vector>

namespace zolt::platform {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` with `arguments`; its standard output is kept on a pipe
  // so the first line it prints can be read. Returns false when it cannot start.
  bool Start(const std::string& program, const std::vector<std::string>& arguments);
  // The first line the program prints, waiting at most timeout_s; "" when
  // none came, the program ended first or a quit was asked for (a signal).
  std::string ReadFirstLine(double timeout_s);
  // Asks the program to end (SIGTERM), then waits for it briefly.
  void Stop();
  bool running() const { return pid_ > 0; }

 private:
  int pid_ = -1;
  int output_fd_ = -1;
};

// The folder of the running program (for finding its helper programs).
std::string ProgramFolder();

}  // namespace zolt::platform
