// The process's one host.
#include "platform/host.h"

#include "platform/shell.h"

namespace zolt::platform {

int Driver::RunShell(const std::string& notice) { return RunUserShell(notice); }

Host& host() {
  static Host the_host;
  return the_host;
}

}  // namespace zolt::platform
