// The hook through which lower floors run the main loop's periodic tasks.
#include "base/periodic.h"

#include <utility>

namespace zolt::base {
namespace {

std::function<void()>& Installed() {
  static std::function<void()> tasks;
  return tasks;
}

}  // namespace

void SetPeriodicTasks(std::function<void()> tasks) { Installed() = std::move(tasks); }

void RunPeriodicTasks() {
  if (Installed()) Installed()();
}

}  // namespace zolt::base
