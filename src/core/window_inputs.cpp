// Window inputs as key actions; see window_inputs.h.
#include "core/window_inputs.h"

#include <algorithm>

#include "base/number.h"
#include "base/state.h"
#include "map/projection.h"
#include "platform/host.h"
#include "screens/list_screens.h"

namespace zolt::core {
namespace {

using platform::ExtendedKey;
using platform::host;
using platform::WindowInput;
namespace scan = platform::scan;

// A click on the map stands for the arrow keys that reach the point,
// vertical first: its LastKey is the last of them.
std::optional<KeyAction> MapClick(const WindowInput& input) {
  const map::CursorSteps steps = map::StepsToPixel(input.x, input.y);
  if (steps.north == 0 && steps.west == 0) return std::nullopt;
  const int scan_code = steps.west > 0    ? scan::kLeft
                        : steps.west < 0  ? scan::kRight
                        : steps.north > 0 ? scan::kUp
                                          : scan::kDown;
  return KeyAction{ExtendedKey(scan_code), [steps] { map::MoveCursor(steps.north, steps.west); }};
}

// A click on a list moves the cursor mark by whole rows to the clicked row,
// as Up and Down do.
std::optional<KeyAction> ListClick(const WindowInput& input) {
  const int row_height = std::max(1, station.row_height);
  const int rows = input.y / row_height - station.list_cursor_y / row_height;
  if (rows == 0) return std::nullopt;
  return KeyAction{ExtendedKey(rows < 0 ? scan::kUp : scan::kDown),
                   [rows] { screens::MoveListCursor(rows); }};
}

std::optional<KeyAction> Click(const WindowInput& input) {
  if (station.screen_name == "MAP") return MapClick(input);
  if (screens::HasListCursor(station.screen_name)) return ListClick(input);
  return std::nullopt;
}

// A double click: its first click moved the cursor; the second hooks or
// picks there as Enter does.
std::optional<KeyAction> DoubleClick(const WindowInput& input) {
  if (station.screen_name != "MAP" && !screens::HasListCursor(station.screen_name)) return std::nullopt;
  if (auto move = Click(input)) move->command();
  return KeyAction{"\r", {}};
}

// The wheel turned away from the user zooms in on the map (PgDn) and goes
// back a page on a list (PgUp).
KeyAction Wheel(const WindowInput& input) {
  const bool away = input.wheel_steps > 0;
  if (screens::IsListScreen(station.screen_name)) return {ExtendedKey(away ? scan::kPgUp : scan::kPgDn), {}};
  return {ExtendedKey(away ? scan::kPgDn : scan::kPgUp), {}};
}

}  // namespace

std::string CopyText() {
  const base::State& s = station;
  std::string text = s.cursor_position_text;
  const int hooked = static_cast<int>(s.hooked_index);
  if (hooked >= 0 && hooked <= base::kPositCapacity)
    text += "\n" + std::string(base::RTrim(s.posit_list[hooked].view()));
  return text;
}

std::optional<KeyAction> TakeWindowInput() {
  auto& inputs = host().window_inputs;
  if (inputs.empty()) return std::nullopt;
  const WindowInput input = inputs.front();
  inputs.pop_front();
  switch (input.kind) {
    case WindowInput::Kind::kClick:
      return Click(input);
    case WindowInput::Kind::kDoubleClick:
      return DoubleClick(input);
    case WindowInput::Kind::kWheel:
      return Wheel(input);
    case WindowInput::Kind::kCopy:
      if (host().driver) host().driver->SetClipboardText(CopyText());
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zolt::core
