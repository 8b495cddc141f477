// The window's mouse actions and copy request, mapped onto what the keys
// already do: a click on the map moves the cursor there as the arrow keys
// would, a double click hooks as Enter does, the wheel zooms or pages as
// PgUp and PgDn do; on a list screen a click moves the cursor mark to the
// row and a double click picks it. (The right button is Esc already.)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/keyboard.h"

namespace zolt::core {

// What the dispatcher runs for a window input: the key it stands for (the
// station's LastKey, and the bookkeeping after it) and the command, or the
// key's own command when `command` is empty.
struct KeyAction {
  platform::Key key;
  std::function<void()> command;
};

// Takes the oldest window input. nullopt when there is none, or it makes no
// key (a click off the map and the lists, or where the cursor already is;
// a copy, done at once).
std::optional<KeyAction> TakeWindowInput();

// The text Ctrl-Shift-C copies: the cursor position and, with a station
// hooked, its position record.
std::string CopyText();

}  // namespace zolt::core
