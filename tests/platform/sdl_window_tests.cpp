// The window driver under SDL's dummy video driver: PC keys from SDL key
// events, the 4:3 geometry, presenting the page through the palette only
// when it changed, and a window close asking for quit; and under a virtual
// X display: resizing, full screen and back, the size kept for the next run.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/sdl_window.h"
#include "platform/window_settings.h"
#include "real_time.h"

namespace zolt::platform {
namespace {

using testing::kEarlyBound_s;
using testing::kLongWait_s;
using testing::SecondsSince;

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
    // No window setting of the user's is read or written.
    const std::string config = ::testing::TempDir() + "zolt-dummy-config-" + std::to_string(::getpid());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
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

// A present after a few rows changed converts those rows alone, and the
// frame is then what converting the whole page would give.
TEST_F(DummyWindow, APresentConvertsOnlyTheRowsThatChanged) {
  auto window = MakeSdlWindowDriver({2});
  ASSERT_NE(window, nullptr);
  Ega& ega = host().ega;
  Page& page = ega.page(ega.visible_page());
  page.Clear();
  window->Present();
  EXPECT_EQ(window->frame_rows_converted(), 960);
  page.Set(10, 100, 14);
  page.Set(600, 104, 12);
  window->Present();
  int band_rows = 0;
  for (int y = 0; y < 960; ++y) {
    const int page_row = PageRowForWindowRow(y, 350, 2);
    band_rows += page_row >= 100 && page_row <= 104;
  }
  EXPECT_EQ(window->frame_rows_converted(), band_rows);
  page.Set(10, 100, 0);
  page.Set(320, 349, 9);
  window->Present();
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; x += 3)
      ASSERT_EQ(FramePixel(*window, x, y), Argb(page.At(x / 2, PageRowForWindowRow(y, 350, 2)))) << x << "," << y;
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
  EXPECT_GE(SecondsSince(start), 0.09);
  PushKeyDown(SDLK_F1, KMOD_NONE);
  start = std::chrono::steady_clock::now();
  window->Idle(kLongWait_s);
  EXPECT_LT(SecondsSince(start), kEarlyBound_s);
  EXPECT_EQ(host().keyboard.Read(), Ext(59));
  // A delay is not cut short by a key, which waits in the queue.
  PushKeyDown(SDLK_F2, KMOD_NONE);
  start = std::chrono::steady_clock::now();
  window->Sleep(0.1);
  EXPECT_GE(SecondsSince(start), 0.09);
  EXPECT_EQ(host().keyboard.Read(), Ext(60));
}

TEST_F(DummyWindow, ClosingTheWindowAsksForQuit) {
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  const auto start = std::chrono::steady_clock::now();
  window->Idle(kLongWait_s);
  EXPECT_TRUE(host().quit_requested);
  EXPECT_LT(SecondsSince(start), kEarlyBound_s);
}

TEST_F(DummyWindow, AClickEndsTheWaitOnceAndWaitsForTheStationAfter) {
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  host().window_inputs.clear();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = 320;
  e.button.y = 240;
  SDL_PushEvent(&e);
  auto start = std::chrono::steady_clock::now();
  window->Idle(kLongWait_s);
  EXPECT_LT(SecondsSince(start), kEarlyBound_s);
  ASSERT_EQ(host().window_inputs.size(), 1u);
  EXPECT_EQ(host().window_inputs.front().kind, WindowInput::Kind::kClick);
  EXPECT_EQ(host().window_inputs.front().x, 320);
  EXPECT_EQ(host().window_inputs.front().y, 175);
  // A prompt waiting for keys does not spin on the click it leaves queued.
  start = std::chrono::steady_clock::now();
  window->Idle(0.1);
  EXPECT_GE(SecondsSince(start), 0.09);
  host().window_inputs.clear();
}

TEST_F(DummyWindow, ThePointerHidesWhenStillAndComesBackWhenMoved) {
  auto window = MakeSdlWindowDriver({1});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->pointer_shown());
  window->Sleep(3.2);
  EXPECT_FALSE(window->pointer_shown());
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  SDL_PushEvent(&e);
  window->Idle(0.05);
  EXPECT_TRUE(window->pointer_shown());
}

TEST(WindowFactory, NoDisplayGivesNoWindow) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_EQ(MakeSdlWindowDriver({1}), nullptr);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(WindowGeometry, ThePictureFillsTheWindowAtFourByThreeBetweenBars) {
  struct Case {
    int w, h;
    Scaling scaling;
    PictureArea area;
    int whole;
  } cases[] = {
      {640, 480, Scaling::kSmooth, {0, 0, 640, 480}, 1},
      {1280, 960, Scaling::kWhole, {0, 0, 1280, 960}, 2},
      {1000, 600, Scaling::kSmooth, {100, 0, 800, 600}, 0},  // bars left and right
      {1000, 600, Scaling::kWhole, {180, 60, 640, 480}, 1},  // the whole factor below
      {800, 1000, Scaling::kSmooth, {0, 200, 800, 600}, 0},  // bars above and below
      {1281, 963, Scaling::kSmooth, {0, 1, 1280, 960}, 2},   // a whole factor fits: sharp
      {1280, 800, Scaling::kSmooth, {108, 1, 1064, 798}, 0},
      {400, 300, Scaling::kWhole, {0, 0, 400, 300}, 0},  // below factor 1: smooth
  };
  for (const auto& c : cases) {
    const PictureArea a = FitPicture(c.w, c.h, c.scaling);
    EXPECT_EQ((std::vector<int>{a.x, a.y, a.width, a.height}),
              (std::vector<int>{c.area.x, c.area.y, c.area.width, c.area.height}))
        << c.w << "x" << c.h;
    EXPECT_EQ(a.width * 3, a.height * 4) << c.w << "x" << c.h;
    EXPECT_EQ(a.WholeFactor(), c.whole) << c.w << "x" << c.h;
  }
}

TEST(WindowGeometry, PointsOfThePictureAreItsPagePixelsAndTheBarsNone) {
  const PictureArea area{100, 0, 800, 600};
  struct Case {
    int x, y;
    std::optional<std::pair<int, int>> page;
  } cases[] = {{100, 0, {{0, 0}}},      {899, 599, {{639, 349}}}, {500, 300, {{320, 175}}},
               {99, 300, std::nullopt}, {900, 300, std::nullopt}, {500, 600, std::nullopt}};
  for (const auto& c : cases) {
    const auto p = PagePointAt(area, 350, c.x, c.y);
    ASSERT_EQ(p.has_value(), c.page.has_value()) << c.x << "," << c.y;
    if (p) {
      EXPECT_EQ(std::make_pair(p->x, p->y), *c.page) << c.x << "," << c.y;
    }
  }
}

TEST(WindowGeometry, MouseCoordinatesBecomeDrawablePixelsOnHighDensityDisplays) {
  struct Case {
    int window_w, window_h, drawable_w, drawable_h, x, y, px, py;
  } cases[] = {
      {1000, 750, 1000, 750, 500, 300, 500, 300},  // one pixel a coordinate
      {1000, 750, 2000, 1500, 500, 300, 1000, 600},  // twice the density
      {1000, 750, 1500, 1125, 999, 749, 1498, 1123},  // 1.5: the last coordinate stays inside
  };
  for (const auto& c : cases) {
    const PagePoint p = DrawablePointAt(c.window_w, c.window_h, c.drawable_w, c.drawable_h, c.x, c.y);
    EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(c.px, c.py)) << c.drawable_w;
  }
}

TEST(WindowSettingsFile, KeepsTheSizeAndFullScreenAndRefusesNonsense) {
  const std::string dir = ::testing::TempDir() + "zolt-window-settings-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(LoadWindowSettings(dir).has_value());
  ASSERT_TRUE(SaveWindowSettings(dir + "/deeper", {1000, 700, true}));
  const auto loaded = LoadWindowSettings(dir + "/deeper");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 1000);
  EXPECT_EQ(loaded->height, 700);
  EXPECT_TRUE(loaded->full_screen);
  for (const char* text :
       {"width=10\nheight=10\n", "width=800\n", "width=x\nheight=600\n", "width=99999\nheight=600\n"}) {
    std::ofstream(dir + "/deeper/window") << text;
    EXPECT_FALSE(LoadWindowSettings(dir + "/deeper").has_value()) << text;
  }
  std::filesystem::remove_all(dir);
}

// ---- The real window on a virtual X display ----

// The test runs again inside xvfb-run (a 1280 x 800 screen), where SDL opens
// a real X window that `import` can take a screenshot of.
class XvfbWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("ZOLT_INSIDE_XVFB")) {
      inside_ = true;
      host().ega.SetMode(DisplayMode::kEga);
      host().keyboard.Clear();
      return;
    }
    if (std::system("command -v xvfb-run >/dev/null && command -v import >/dev/null && "
                    "command -v openbox >/dev/null") != 0)
      GTEST_SKIP() << "xvfb-run, import or openbox missing";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    config_ = std::filesystem::temp_directory_path() / ("zolt-xvfb-config-" + std::to_string(::getpid()));
    std::filesystem::remove_all(config_);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // A window manager, as every desktop has, carries out full screen; the
    // test starts once it has finished starting (a window opened while it
    // starts may never be mapped). The window's libraries (X, D-Bus) keep
    // allocations of their own to the end, so the leak checker of a
    // sanitizer build looks away for the run inside.
    const std::string ready = config_.string() + ".ready";
    const std::string command =
        "timeout 120 xvfb-run -a -s '-screen 0 1280x800x24' sh -c '"
        "openbox --startup \"touch " + ready + "\" & "
        "for i in $(seq 400); do [ -e " + ready + " ] && break; sleep 0.05; done; rm -f " + ready + "; "
        "ZOLT_INSIDE_XVFB=1 ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
        "XDG_CONFIG_HOME=\"" +
        config_.string() + "\" \"" + self + "\" --gtest_filter=" + info->test_suite_name() + "." +
        info->name() + "; status=$?; kill $!; exit $status' >'" + config_.string() + ".log' 2>&1";
    status_ = std::system(command.c_str());
  }
  void TearDown() override {
    if (!inside_) std::filesystem::remove_all(config_);
    host().keyboard.Clear();
  }
  // Outside: the run inside passed. Inside: true, and the test goes on.
  bool RanInside() {
    if (inside_) return true;
    std::ifstream log(config_.string() + ".log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(status_, 0) << text.str();
    EXPECT_NE(text.str().find("[  PASSED  ] 1 test."), std::string::npos) << text.str();
    std::filesystem::remove(config_.string() + ".log");
    return false;
  }

  bool inside_ = false;
  int status_ = -1;
  std::filesystem::path config_;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return 0xFF000000u | uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  }
};

// A screenshot of the window titled ZOLT, as the X server shows it.
Shot TakeScreenshot() {
  const std::string file = ::testing::TempDir() + "zolt-window-" + std::to_string(::getpid()) + ".png";
  Shot shot;
  if (std::system(("import -window ZOLT '" + file + "'").c_str()) != 0) return shot;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return shot;
  png.format = PNG_FORMAT_RGB;
  shot.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, shot.rgb.data(), 0, nullptr)) {
    shot.width = static_cast<int>(png.width);
    shot.height = static_cast<int>(png.height);
  }
  std::remove(file.c_str());
  return shot;
}

// Pumps the window until its frame has the size (the X server answers a
// resize with an event).
bool WaitForFrameSize(SdlWindowDriver& window, int width, int height) {
  return testing::WaitUntil([&] {
    window.Idle(0.05);
    return window.frame().w == width && window.frame().h == height;
  });
}

// Four quadrants of colour fill the page: any crop, shift or distortion of
// the picture moves their edges.
void PaintQuadrants() {
  Ega& ega = host().ega;
  Page& page = ega.page(ega.visible_page());
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) page.Set(x, y, (y < 175 ? 1 : 2) + (x < 320 ? 0 : 11));
}

// Where a screenshot differs from the page shown in the area of a window of
// that size: the bars must be black, and each quadrant's colour must reach
// up to two page pixels from its edges (smoothing blends only the pixels at
// an edge).
struct PictureFaults {
  bool size_differs = true;
  int wrong_bars = 0;
  int wrong_picture = 0;
  bool none() const { return !size_differs && wrong_bars == 0 && wrong_picture == 0; }
};

PictureFaults CompareWithPage(const Shot& shot, int width, int height, Scaling scaling) {
  PictureFaults faults;
  faults.size_differs = shot.width != width || shot.height != height;
  if (faults.size_differs) return faults;
  const PictureArea area = FitPicture(width, height, scaling);
  const Page& page = host().ega.Visible();
  const uint32_t black = 0xFF000000u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto p = PagePointAt(area, page.height(), x, y);
      if (!p) {
        faults.wrong_bars += shot.At(x, y) != black;
        continue;
      }
      const bool near_edge = std::abs(p->x - 320) <= 2 || std::abs(p->y - 175) <= 2;
      const int c = page.At(p->x, p->y);
      const Rgb rgb = host().ega.AttributeRgb(c);
      const uint32_t expected = 0xFF000000u | uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
      if (!near_edge) faults.wrong_picture += shot.At(x, y) != expected;
    }
  return faults;
}

// The X server shows the window's frame a moment after the window has it
// (longer on a busy machine): screenshots are taken until one shows the
// picture, and the last one is checked.
void ExpectPicture(SdlWindowDriver& window, int width, int height, Scaling scaling) {
  Shot shot;
  testing::WaitUntil([&] {
    window.Idle(0.05);
    shot = TakeScreenshot();
    return CompareWithPage(shot, width, height, scaling).none();
  });
  const PictureFaults faults = CompareWithPage(shot, width, height, scaling);
  EXPECT_FALSE(faults.size_differs) << shot.width << "x" << shot.height << " shown, " << width << "x" << height
                                    << " wanted";
  EXPECT_EQ(faults.wrong_bars, 0) << width << "x" << height;
  EXPECT_EQ(faults.wrong_picture, 0) << width << "x" << height;
}

TEST_F(XvfbWindow, ResizesAndGoesFullScreenAndBackWithThePictureUndistorted) {
  if (!RanInside()) return;
  auto window = MakeSdlWindowDriver({});
  ASSERT_NE(window, nullptr);
  PaintQuadrants();
  // No size saved yet: the whole factor that fits the 1280 x 800 desktop.
  ASSERT_TRUE(WaitForFrameSize(*window, 640, 480));
  ExpectPicture(*window, 640, 480, Scaling::kSmooth);

  SDL_SetWindowSize(window->sdl_window(), 1000, 600);
  ASSERT_TRUE(WaitForFrameSize(*window, 1000, 600));
  ExpectPicture(*window, 1000, 600, Scaling::kSmooth);

  for (const Uint16 mod : {KMOD_NONE, KMOD_LALT}) {
    // F11, then Alt-Enter: full screen and back; neither is a key of the station.
    const SDL_Keycode sym = mod == KMOD_NONE ? SDLK_F11 : SDLK_RETURN;
    PushKeyDown(sym, mod);
    ASSERT_TRUE(WaitForFrameSize(*window, 1280, 800));
    EXPECT_TRUE(window->full_screen());
    ExpectPicture(*window, 1280, 800, Scaling::kSmooth);
    PushKeyDown(sym, mod);
    ASSERT_TRUE(WaitForFrameSize(*window, 1000, 600));
    EXPECT_FALSE(window->full_screen());
    ExpectPicture(*window, 1000, 600, Scaling::kSmooth);
  }
  EXPECT_FALSE(host().keyboard.Available());

  // The next start opens at the size the window had.
  window.reset();
  window = MakeSdlWindowDriver({});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFrameSize(*window, 1000, 600));
  ExpectPicture(*window, 1000, 600, Scaling::kSmooth);
}

}  // namespace
}  // namespace zolt::platform
