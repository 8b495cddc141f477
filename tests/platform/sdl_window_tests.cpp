// The window driver under SDL's dummy video driver: PC keys from SDL key
// events, the 4:3 geometry, presenting the page through the palette only
// when it changed, and a window close asking for quit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <set>

#include "platform/sdl_window.h"

namespace zolt::platform {
namespace {

std::string Ext(int scan_code) { return ExtendedKey(scan_code); }

SDL_Keysym Press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = SDL_GetScancodeFromKey(sym);
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(WindowKeys, KeyPressesMakeTheirPcKeys) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    std::string key;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
      {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDLK_F1, KMOD_NONE, Ext(59)},
      {SDLK_F10, KMOD_NONE, Ext(68)},
      {SDLK_F7, KMOD_LSHIFT, Ext(90)},
      {SDLK_HOME, KMOD_NONE, Ext(71)},
      {SDLK_UP, KMOD_NONE, Ext(72)},
      {SDLK_PAGEUP, KMOD_NONE, Ext(73)},
      {SDLK_LEFT, KMOD_NONE, Ext(75)},
      {SDLK_RIGHT, KMOD_NONE, Ext(77)},
      {SDLK_END, KMOD_NONE, Ext(79)},
      {SDLK_DOWN, KMOD_NONE, Ext(80)},
      {SDLK_PAGEDOWN, KMOD_NONE, Ext(81)},
      {SDLK_INSERT, KMOD_NONE, Ext(82)},
      {SDLK_DELETE, KMOD_NONE, Ext(83)},
      {SDLK_UP, KMOD_LSHIFT, Ext(72)},
      {SDLK_PAGEUP, KMOD_LCTRL, Ext(132)},
      {SDLK_PAGEDOWN, KMOD_RCTRL, Ext(118)},
      {SDLK_KP_8, KMOD_NONE, Ext(72)},
      {SDLK_KP_3, KMOD_NONE, Ext(81)},  // Num Lock off
      {SDLK_a, KMOD_LALT, Ext(30)},
      {SDLK_b, KMOD_RALT, Ext(48)},
      {SDLK_s, KMOD_LALT | KMOD_LSHIFT, Ext(31)},
      {SDLK_q, KMOD_LALT, Ext(16)},
      {SDLK_m, KMOD_LALT, Ext(50)},
      {SDLK_n, KMOD_LCTRL, "\x0e"},
      {SDLK_a, KMOD_RCTRL, "\x01"},
      {SDLK_z, KMOD_LCTRL | KMOD_CAPS, "\x1a"},
      // Presses that make no key of their own.
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
      {SDLK_CAPSLOCK, KMOD_NONE, ""},
      {SDLK_F11, KMOD_NONE, ""},
      {SDLK_1, KMOD_LCTRL, ""},
      {SDLK_1, KMOD_LALT, ""},
      {SDLK_a, KMOD_LCTRL | KMOD_LALT, ""},
  };
  for (const auto& c : cases) {
    const auto key = PcKeyFromKeysym(Press(c.sym, c.mod));
    ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(*key, c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST(WindowKeys, CharacterKeysAreLeftToTextInput) {
  // Shifted characters, keyboard layouts and AltGr come through the text.
  using Press_ = std::pair<SDL_Keycode, Uint16>;
  for (auto [sym, mod] :
       {Press_{SDLK_a, KMOD_NONE}, Press_{SDLK_a, KMOD_LSHIFT}, Press_{SDLK_SPACE, KMOD_NONE},
        Press_{SDLK_3, KMOD_LSHIFT}, Press_{SDLK_KP_8, KMOD_NUM}, Press_{SDLK_KP_PLUS, KMOD_NONE},
        Press_{SDLK_q, KMOD_MODE}, Press_{SDLK_q, KMOD_RALT | KMOD_LCTRL}})
    EXPECT_FALSE(PcKeyFromKeysym(Press(sym, mod)).has_value()) << SDL_GetKeyName(sym) << " mod " << mod;
  EXPECT_EQ(PcKeysFromText("aB #"), (std::vector<Key>{"a", "B", " ", "#"}));
  EXPECT_EQ(PcKeysFromText("x\xc3\xa9y"), (std::vector<Key>{"x", "y"}));  // é has no ASCII key
}

TEST(WindowGeometry, RowsAreStretchedToFourByThreeCoveringEveryPageRow) {
  for (int page_height : {350, 200})
    for (int factor : {1, 2, 3}) {
      std::set<int> shown;
      int previous = 0;
      for (int y = 0; y < kWindowBaseHeight * factor; ++y) {
        const int row = PageRowForWindowRow(y, page_height, factor);
        EXPECT_GE(row, previous);
        EXPECT_LT(row, page_height);
        shown.insert(row);
        previous = row;
      }
      EXPECT_EQ(static_cast<int>(shown.size()), page_height) << page_height << " x" << factor;
    }
  EXPECT_EQ(PageRowForWindowRow(0, 350, 1), 0);
  EXPECT_EQ(PageRowForWindowRow(479, 350, 1), 349);
  EXPECT_EQ(PageRowForWindowRow(240, 350, 1), 175);
}

TEST(WindowGeometry, TheFactorFitsTheDesktop) {
  struct Case {
    int w, h, factor;
  } cases[] = {{1920, 1080, 2}, {1366, 768, 1},  {640, 480, 1},
               {3840, 2160, 4}, {2560, 1440, 2}, {320, 200, 1}};
  for (const auto& c : cases) EXPECT_EQ(ChooseScaleFactor(c.w, c.h), c.factor) << c.w << "x" << c.h;
}

class DummyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    host().ega.SetMode(DisplayMode::kEga);
    host().keyboard.Clear();
    host().quit_requested = false;
  }
  void TearDown() override {
    host().keyboard.Clear();
    host().quit_requested = false;
  }

  static uint32_t FramePixel(const SdlWindowDriver& window, int x, int y) {
    const SDL_Surface& frame = window.frame();
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame.pixels) + y * frame.pitch)[x];
  }
  static uint32_t Argb(int attribute) {
    const Rgb c = host().ega.AttributeRgb(attribute);
    return 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  }
};

TEST_F(DummyWindow, PresentsTheVisiblePageScaledThroughThePalette) {
  auto window = MakeSdlWindowDriver({2});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->factor(), 2);
  EXPECT_EQ(window->frame().w, 1280);
  EXPECT_EQ(window->frame().h, 960);
  Ega& ega = host().ega;
  Page& page = ega.page(ega.visible_page());
  page.Set(0, 0, 14);
  page.Set(639, 349, 12);
  page.Set(100, 175, 9);
  window->Present();
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 1280; x += 13)
      ASSERT_EQ(FramePixel(*window, x, y), Argb(page.At(x / 2, PageRowForWindowRow(y, 350, 2))))
          << x << "," << y;
  EXPECT_EQ(FramePixel(*window, 0, 0), Argb(14));
  EXPECT_EQ(FramePixel(*window, 1, 1), Argb(14));
  EXPECT_EQ(FramePixel(*window, 1279, 959), Argb(12));
  EXPECT_EQ(FramePixel(*window, 201, 480), Argb(9));
  EXPECT_NE(Argb(14), Argb(0));
}

TEST_F(DummyWindow, ConvertsThePageOnlyWhenItOrThePaletteChanged) {
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  window->Present();
  const int first = window->frames_converted();
  window->Present();
  window->Idle(0);
  EXPECT_EQ(window->frames_converted(), first);
  Ega& ega = host().ega;
  ega.page(ega.visible_page()).Set(5, 5, 3);
  window->Present();
  EXPECT_EQ(window->frames_converted(), first + 1);
  ega.SetPalette(3, 62);
  window->Present();
  EXPECT_EQ(window->frames_converted(), first + 2);
  int window_row = 0;
  while (PageRowForWindowRow(window_row, 350, 1) < 5) ++window_row;
  EXPECT_EQ(FramePixel(*window, 5, window_row), Argb(3));
  EXPECT_EQ(ega.Palette(3), 62);
  // The other page being drawn on does not matter to the window.
  ega.page(1 - ega.visible_page()).Set(9, 9, 7);
  window->Present();
  EXPECT_EQ(window->frames_converted(), first + 2);
}

TEST_F(DummyWindow, ShowsACgaPageAsFourByThreeToo) {
  host().ega.SetMode(DisplayMode::kCga);
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  host().ega.page(0).Set(320, 199, 15);
  window->Present();
  EXPECT_EQ(window->frame().h, 480);
  EXPECT_EQ(FramePixel(*window, 320, 479), Argb(15));
  EXPECT_EQ(FramePixel(*window, 320, 470), Argb(0));
}

void PushKeyDown(SDL_Keycode sym, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym = Press(sym, mod);
  SDL_PushEvent(&e);
}

void PushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

TEST_F(DummyWindow, KeyEventsReachTheKeyboardInPcForm) {
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  PushKeyDown(SDLK_a, KMOD_LSHIFT);
  PushText("A");
  PushKeyDown(SDLK_x, KMOD_LALT);
  PushText("x");  // the text some systems still send for Alt-X is not a key
  PushKeyDown(SDLK_F3, KMOD_NONE);
  PushKeyDown(SDLK_n, KMOD_LCTRL);
  PushKeyDown(SDLK_RETURN, KMOD_NONE);
  PushText("\xc3\xa4");  // non-ASCII text makes no key
  PushText("7");         // text with no key press before it (an input method) is typed
  window->Idle(1.0);
  Keyboard& k = host().keyboard;
  EXPECT_EQ(k.Read(), "A");
  EXPECT_EQ(k.Read(), Ext(45));
  EXPECT_EQ(k.Read(), Ext(61));
  EXPECT_EQ(k.Read(), "\x0e");
  EXPECT_EQ(k.Read(), "\r");
  EXPECT_EQ(k.Read(), "7");
  EXPECT_EQ(k.Read(), "");
}

TEST_F(DummyWindow, IdleReturnsOnAKeyAndWaitsOtherwise) {
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  auto start = std::chrono::steady_clock::now();
  window->Idle(0.1);
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.09);
  PushKeyDown(SDLK_F1, KMOD_NONE);
  start = std::chrono::steady_clock::now();
  window->Idle(5.0);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  EXPECT_EQ(host().keyboard.Read(), Ext(59));
  // A delay is not cut short by a key, which waits in the queue.
  PushKeyDown(SDLK_F2, KMOD_NONE);
  start = std::chrono::steady_clock::now();
  window->Sleep(0.1);
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.09);
  EXPECT_EQ(host().keyboard.Read(), Ext(60));
}

TEST_F(DummyWindow, ClosingTheWindowAsksForQuit) {
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  const auto start = std::chrono::steady_clock::now();
  window->Idle(5.0);
  EXPECT_TRUE(host().quit_requested);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST(WindowFactory, NoDisplayGivesNoWindow) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_EQ(MakeSdlWindowDriver({1}), nullptr);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace zolt::platform
