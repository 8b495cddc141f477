// The periodic tasks as the floors beneath the main loop reach them: a long
// operation (a GPS read, a replay) keeps the station's schedules running by
// calling RunPeriodicTasks, and the main loop installs what that runs.
#pragma once

#include <functional>

namespace zolt::base {

// Installs the periodic tasks (null for none).
void SetPeriodicTasks(std::function<void()> tasks);

// Runs the installed periodic tasks; does nothing when none is installed.
void RunPeriodicTasks();

}  // namespace zolt::base
