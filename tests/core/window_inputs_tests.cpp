// Mouse actions in the window do what the keys do: events pushed into SDL's
// queue of a window leave exactly the station state that the equivalent
// key presses leave; the copy request puts the cursor position (and the
// hooked station's record) on the clipboard.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/state.h"
#include "core/dump.h"
#include "core/keys.h"
#include "loop_fixture.h"
#include "map/map_files.h"
#include "platform/files.h"
#include "platform/sdl_window.h"

namespace zolt::core {
namespace {

using platform::host;

enum class Mouse { kClickAtMark, kDoubleClickAtMark, kWheelAway, kWheelToward, kRightClick };

struct Case {
  const char* name;
  std::vector<SDL_Keycode> before;  // keys pressed in both runs first
  std::vector<SDL_Keycode> keys;    // what the mouse action stands for
  Mouse mouse;
};

class MouseAsKeys : public testing::LoopFixture {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string config = ::testing::TempDir() + "zolt-mouse-config-" + std::to_string(::getpid());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  void TearDown() override {
    host().window_inputs.clear();
    window_.reset();
    host().driver.reset();
    testing::LoopFixture::TearDown();
  }

  // A fresh station on the shipped maps, the map shown, a window of 640 x 480.
  void Start() {
    window_.reset();
    host().driver.reset();
    testing::LoopFixture::SetUp();
    host().dir = std::make_unique<platform::StationDir>(ZOLT_SOURCE_DIR "/data/station");
    map::LoadMapList();
    station.view_lat = 37;
    station.view_long = 95.85f;
    station.view_range = 256;
    map::ChooseMap();
    station.cursor_lat = station.view_lat;
    station.cursor_long = station.view_long;
    // A station a little north-west of the centre, for Enter and + to find.
    station.posit_list[1].Assign("W3XYZ-9   221205 @221205/3701.20N/09552.00W>moving");
    station.posit_count = 1;
    window_ = platform::MakeSdlWindowDriver({1});
    ASSERT_NE(window_, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // Pumps the window's events and runs the dispatcher until all are taken.
  void Dispatch() {
    Window().PumpEvents();
    for (int i = 0; i < 40 && (host().keyboard.Available() || !host().window_inputs.empty()); ++i)
      DispatchKeys();
  }

  static void PushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }

  void PressKeys(const std::vector<SDL_Keycode>& keys) {
    for (SDL_Keycode sym : keys) {
      PushKey(sym);
      if (sym < 0x80 && sym > ' ') {  // characters come as text
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        t.text.text[0] = static_cast<char>(std::toupper(static_cast<int>(sym)));
        SDL_PushEvent(&t);
      }
      Dispatch();
    }
  }

  // The window point of a page pixel (the first window row showing it).
  SDL_Point WindowPointOf(int page_x, int page_y) const {
    const platform::PictureArea area = Window().picture();
    for (int y = 0; y < area.height; ++y) {
      const auto p = platform::PagePointAt(area, 350, area.x + page_x, area.y + y);
      if (p && p->y == page_y) return {area.x + page_x, area.y + y};
    }
    return {-1, -1};
  }

  void Button(Uint8 button, SDL_Point at, Uint8 clicks) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = button;
      e.button.clicks = clicks;
      e.button.x = at.x;
      e.button.y = at.y;
      SDL_PushEvent(&e);
    }
    Dispatch();
  }

  void Wheel(int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = steps;
    SDL_PushEvent(&e);
    Dispatch();
  }

  // Where the cursor mark is: the map's, or the list's.
  static SDL_Point Mark() {
    if (station.screen_name == "MAP") return {station.cursor_mark_x, station.cursor_mark_y};
    return {station.list_cursor_x, station.list_cursor_y};
  }

  platform::SdlWindowDriver& Window() const {
    return window_ ? *window_ : static_cast<platform::SdlWindowDriver&>(*host().driver);
  }

  std::unique_ptr<platform::SdlWindowDriver> window_;
};

TEST_F(MouseAsKeys, EachMouseActionLeavesTheDumpItsKeysLeave) {
  const Case cases[] = {
      {"click on the map", {}, {SDLK_UP, SDLK_LEFT}, Mouse::kClickAtMark},
      {"click south-east", {}, {SDLK_DOWN, SDLK_RIGHT}, Mouse::kClickAtMark},
      {"double click away from stations", {}, {SDLK_UP, SDLK_LEFT, SDLK_RETURN}, Mouse::kDoubleClickAtMark},
      {"double click hooks the station", {SDLK_PLUS}, {SDLK_RETURN}, Mouse::kDoubleClickAtMark},
      {"wheel away zooms in", {}, {SDLK_PAGEDOWN}, Mouse::kWheelAway},
      {"wheel toward zooms out", {}, {SDLK_PAGEUP}, Mouse::kWheelToward},
      {"click on a list row", {SDLK_l}, {SDLK_DOWN, SDLK_DOWN}, Mouse::kClickAtMark},
      {"double click picks the row", {SDLK_p}, {SDLK_DOWN, SDLK_RETURN}, Mouse::kDoubleClickAtMark},
      {"wheel on a list pages it", {SDLK_p}, {SDLK_PAGEUP}, Mouse::kWheelAway},
      {"right click is Esc", {SDLK_UP}, {SDLK_ESCAPE}, Mouse::kRightClick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    PressKeys(c.before);
    // A double click stands for Enter where the mark is when Enter is
    // pressed (what Enter opens may move the mark on).
    const bool ends_in_enter = c.mouse == Mouse::kDoubleClickAtMark;
    PressKeys({c.keys.begin(), c.keys.end() - (ends_in_enter ? 1 : 0)});
    const SDL_Point mark = Mark();
    if (ends_in_enter) PressKeys({SDLK_RETURN});
    const SDL_Point mark_after = Mark();
    const std::string by_keys = DumpText();

    Start();
    PressKeys(c.before);
    const SDL_Point at = WindowPointOf(mark.x, mark.y);
    ASSERT_GE(at.y, 0);
    switch (c.mouse) {
      case Mouse::kClickAtMark:
        Button(SDL_BUTTON_LEFT, at, 1);
        break;
      case Mouse::kDoubleClickAtMark:
        Button(SDL_BUTTON_LEFT, at, 1);
        Button(SDL_BUTTON_LEFT, at, 2);
        break;
      case Mouse::kWheelAway:
        Wheel(1);
        break;
      case Mouse::kWheelToward:
        Wheel(-1);
        break;
      case Mouse::kRightClick:
        Button(SDL_BUTTON_RIGHT, at, 1);
        break;
    }
    const std::string by_mouse = DumpText();
    EXPECT_EQ(by_mouse, by_keys);
    // The marks are drawn state, not dumped.
    EXPECT_EQ(Mark().x, mark_after.x);
    EXPECT_EQ(Mark().y, mark_after.y);
    if (c.mouse == Mouse::kDoubleClickAtMark && c.before == std::vector<SDL_Keycode>{SDLK_PLUS}) {
      EXPECT_EQ(station.hooked_index, 1);  // the case does what it says
    }
  }
}

TEST_F(MouseAsKeys, AClickOffTheMapAndTheListsOrOnTheCursorDoesNothing) {
  Start();
  const std::string on_map = DumpText();
  Button(SDL_BUTTON_LEFT, WindowPointOf(station.cursor_mark_x, station.cursor_mark_y), 1);
  EXPECT_EQ(DumpText(), on_map);
  PressKeys({SDLK_v});  // the VIEW screen: no cursor, no rows to pick
  const std::string on_view = DumpText();
  Button(SDL_BUTTON_LEFT, {320, 200}, 1);
  Button(SDL_BUTTON_LEFT, {320, 200}, 2);
  EXPECT_EQ(DumpText(), on_view);
}

TEST_F(MouseAsKeys, CopyPutsTheCursorPositionAndTheHookedRecordOnTheClipboard) {
  Start();
  PressKeys({SDLK_PLUS});
  // The window drives the machine, as in a window run.
  host().driver = std::move(window_);
  window_ = nullptr;
  auto copy = [&] {
    PushKey(SDLK_c, KMOD_LCTRL | KMOD_LSHIFT);
    Dispatch();
    char* text = SDL_GetClipboardText();
    std::string copied = text ? text : "";
    SDL_free(text);
    return copied;
  };
  EXPECT_EQ(copy(), station.cursor_position_text);
  EXPECT_FALSE(host().keyboard.Available());  // not Ctrl-C to the station
  PressKeys({SDLK_RETURN});
  ASSERT_EQ(station.hooked_index, 1);
  EXPECT_EQ(copy(), station.cursor_position_text + "\nW3XYZ-9   221205 @221205/3701.20N/09552.00W>moving");
}

TEST_F(MouseAsKeys, PasteTypesTheClipboardsFirstLineIntoAPromptOnly) {
  Start();
  SDL_SetClipboardText("QQ\nmore");
  auto paste = [&] {
    PushKey(SDLK_v, KMOD_LCTRL | KMOD_LSHIFT);
    window_->PumpEvents();
  };
  paste();
  EXPECT_FALSE(host().keyboard.Available()) << "pasted text is no command";
  host().keyboard.set_text_wanted(true);
  paste();
  host().keyboard.set_text_wanted(false);
  EXPECT_EQ(host().keyboard.Read(), "Q");
  EXPECT_EQ(host().keyboard.Read(), "Q");
  EXPECT_EQ(host().keyboard.Read(), "");
}

}  // namespace
}  // namespace zolt::core
