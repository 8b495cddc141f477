// The process's one host.
#include "platform/host.h"

namespace zolt::platform {

Host& host() {
  static Host the_host;
  return the_host;
}

}  // namespace zolt::platform
