// The window's size and full-screen choice, kept between runs in the user's
// configuration directory (a desktop matter, apart from the station's own
// configuration file): a file "window" of lines "name=value".
#pragma once

#include <optional>
#include <string>

namespace zolt::platform {

struct WindowSettings {
  int width = 0, height = 0;  // the windowed size, in window coordinates
  bool full_screen = false;
};

// The settings saved in `dir`; nullopt when there are none or they make no
// window (a size out of 320 x 240 .. 16384 x 16384).
std::optional<WindowSettings> LoadWindowSettings(const std::string& dir);
// Writes the settings into `dir` (created when missing); false when that
// fails (the window works on, unsaved).
bool SaveWindowSettings(const std::string& dir, const WindowSettings& settings);

}  // namespace zolt::platform
