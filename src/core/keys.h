// The key dispatcher: once per pass of the main loop it takes at most one
// key, runs the command bound to it (single keys, extended keys, and the
// one-key menus FILE CMDs, INPUTS, MAPcmds, PLOTS, OPERATIONS and WX cmds),
// and does the bookkeeping that follows every key.
#pragma once

namespace zolt::core {

// One dispatcher step; returns at once when no key is waiting. Keys without
// a binding, and menu answers without one, do nothing.
void DispatchKeys();

}  // namespace zolt::core
