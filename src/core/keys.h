// The key dispatcher: once per pass of the main loop it takes at most one
// key, runs the command bound to it (single keys, extended keys, and the
// one-key menus FILE CMDs, INPUTS, MAPcmds, PLOTS, OPERATIONS and WX cmds),
// and does the bookkeeping that follows every key.
#pragma once

#include <string>
#include <vector>

namespace zolt::core {

// One dispatcher step; returns at once when no key is waiting. Keys without
// a binding, and menu answers without one, do nothing.
void DispatchKeys();

// One entry of the key tables as the manual page lists it: a command key
// (empty `menu`) or the answer letter of a one-key menu, by its key name
// ("Enter", "F3", "Alt-S", "Q") and what it does.
struct KeyBinding {
  std::string menu;
  std::string key;
  std::string what;
};
// Every bound key and menu answer, read from the tables the dispatcher uses.
std::vector<KeyBinding> KeyBindings();

}  // namespace zolt::core
