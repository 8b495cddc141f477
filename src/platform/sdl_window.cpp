// The SDL2 window driver: presenting the visible page, PC keys from SDL key
// events, and the wait between main-loop passes.
#include "platform/sdl_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>

#include "platform/poll_wait.h"

namespace zolt::platform {
namespace {

// Longest wait between two looks at the window events. Where the display
// connection can be watched it wakes the wait itself, and the slice only
// bounds how long an event that the display library read ahead (while
// showing a frame) can wait; elsewhere the slice keeps keys prompt.
constexpr double kWatchedEventSlice_s = 0.1;
constexpr double kPolledEventSlice_s = 0.02;
// Room kept free on the desktop for the window's frame and title.
constexpr int kDecorationAllowance = 48;

bool IsAltGr(Uint16 mod) { return (mod & KMOD_MODE) || ((mod & KMOD_RALT) && (mod & KMOD_LCTRL)); }

// PC scan codes of the cursor and editing keys, plain and with Ctrl.
struct NavigationKey {
  SDL_Keycode sym;
  SDL_Keycode keypad_sym;  // the keypad key with Num Lock off
  int scan;
  int ctrl_scan;
};
constexpr NavigationKey kNavigationKeys[] = {
    {SDLK_HOME, SDLK_KP_7, scan::kHome, 119},
    {SDLK_UP, SDLK_KP_8, scan::kUp, 141},
    {SDLK_PAGEUP, SDLK_KP_9, scan::kPgUp, scan::kCtrlPgUp},
    {SDLK_LEFT, SDLK_KP_4, scan::kLeft, 115},
    {SDLK_RIGHT, SDLK_KP_6, scan::kRight, 116},
    {SDLK_END, SDLK_KP_1, scan::kEnd, 117},
    {SDLK_DOWN, SDLK_KP_2, scan::kDown, 145},
    {SDLK_PAGEDOWN, SDLK_KP_3, scan::kPgDn, scan::kCtrlPgDn},
    {SDLK_INSERT, SDLK_KP_0, scan::kIns, 146},
    {SDLK_DELETE, SDLK_KP_PERIOD, scan::kDel, 147},
};

std::optional<Key> NavigationKeyFor(const SDL_Keysym& keysym) {
  const bool num_lock = keysym.mod & KMOD_NUM;
  for (const auto& nav : kNavigationKeys) {
    const bool keypad = keysym.sym == nav.keypad_sym;
    if (keysym.sym != nav.sym && !keypad) continue;
    if (keypad && num_lock) return std::nullopt;  // a digit or point, typed as text
    return ExtendedKey((keysym.mod & KMOD_CTRL) ? nav.ctrl_scan : nav.scan);
  }
  return std::nullopt;
}

// F1..F10: 59..68 plain, 84..93 with Shift, 94..103 with Ctrl, 104..113 with Alt.
std::optional<Key> FunctionKeyFor(const SDL_Keysym& keysym) {
  if (keysym.sym < SDLK_F1 || keysym.sym > SDLK_F12) return std::nullopt;
  if (keysym.sym > SDLK_F10) return Key{};
  const int n = keysym.sym - SDLK_F1;
  if (keysym.mod & KMOD_ALT) return ExtendedKey(104 + n);
  if (keysym.mod & KMOD_CTRL) return ExtendedKey(94 + n);
  if (keysym.mod & KMOD_SHIFT) return ExtendedKey(84 + n);
  return ExtendedKey(scan::kF1 + n);
}

// The X connection's descriptor, readable when window events arrive; -1 for
// other video drivers, whose events are looked at in short slices instead.
int DisplayFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

bool IsCharacterKey(SDL_Keycode sym) {
  return sym >= ' ' && sym != SDLK_DELETE && !(sym & SDLK_SCANCODE_MASK);
}

}  // namespace

int PageRowForWindowRow(int window_row, int page_height, int factor) {
  const int window_height = kWindowBaseHeight * factor;
  return static_cast<int>((2LL * window_row + 1) * page_height / (2LL * window_height));
}

int ChooseScaleFactor(int desktop_width, int desktop_height) {
  const int by_width = desktop_width / kWindowBaseWidth;
  const int by_height = (desktop_height - kDecorationAllowance) / kWindowBaseHeight;
  return std::max(1, std::min(by_width, by_height));
}

std::optional<Key> PcKeyFromKeysym(const SDL_Keysym& keysym) {
  switch (keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key("\r");
    case SDLK_ESCAPE:
      return Key("\x1b");
    case SDLK_BACKSPACE:
      return Key("\b");
    case SDLK_TAB:
      return (keysym.mod & KMOD_SHIFT) ? ExtendedKey(15) : Key("\t");
    default:
      break;
  }
  if (auto nav = NavigationKeyFor(keysym)) return nav;
  if (auto f = FunctionKeyFor(keysym)) return f;
  if (!IsCharacterKey(keysym.sym)) {
    // Keypad keys with Num Lock on type their characters as text.
    const bool keypad_text = keysym.sym >= SDLK_KP_DIVIDE && keysym.sym <= SDLK_KP_PERIOD;
    return keypad_text ? std::nullopt : std::optional<Key>(Key{});
  }
  const Uint16 mod = keysym.mod;
  if (IsAltGr(mod)) return std::nullopt;
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
  const bool letter = keysym.sym >= 'a' && keysym.sym <= 'z';
  if (alt && ctrl) return Key{};
  if (alt) return letter ? ExtendedKey(AltLetterScan(static_cast<char>(keysym.sym))) : Key{};
  if (ctrl) return letter ? Key(1, static_cast<char>(keysym.sym - 'a' + 1)) : Key{};
  return std::nullopt;
}

std::vector<Key> PcKeysFromText(const char* utf8) {
  std::vector<Key> keys;
  for (const char* p = utf8; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7f) keys.emplace_back(1, *p);
  }
  return keys;
}

SdlWindowDriver::SdlWindowDriver(std::unique_ptr<VideoSubsystem> video, SDL_Window* window,
                                 SDL_Surface* frame, int factor)
    : video_(std::move(video)),
      window_(window),
      frame_(frame),
      factor_(factor),
      display_fd_(DisplayFd(window)) {
  SDL_StartTextInput();
}

SdlWindowDriver::~SdlWindowDriver() = default;

void SdlWindowDriver::Idle(double max_wait_s) { Wait(max_wait_s, true); }

void SdlWindowDriver::Sleep(double seconds) { Wait(seconds, false); }

void SdlWindowDriver::Wait(double seconds, bool return_on_input) {
  using SteadyClock = std::chrono::steady_clock;
  Host& h = host();
  const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(seconds));
  // Presenting may read events ahead from the display; pumping after it
  // takes them before the wait.
  Present();
  PumpEvents();
  for (;;) {
    if (return_on_input && (h.keyboard.Available() || h.quit_requested)) return;
    const double left_s = std::chrono::duration<double>(deadline - SteadyClock::now()).count();
    if (left_s <= 0) return;
    SerialPort* const ports[] = {h.tnc_port.get(), h.aux_port.get(), h.feed_port.get()};
    const double slice_s = display_fd_ >= 0 ? kWatchedEventSlice_s : kPolledEventSlice_s;
    const WaitOutcome outcome = WaitForPortsOrHandle(ports, display_fd_, std::min(left_s, slice_s));
    PumpEvents();
    if (return_on_input && outcome == WaitOutcome::kPortData) return;
  }
}

void SdlWindowDriver::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    const bool follows_consumed_key = last_press_consumed_;
    last_press_consumed_ = false;
    HandleEvent(event, follows_consumed_key);
  }
}

void SdlWindowDriver::HandleEvent(const SDL_Event& event, bool follows_consumed_key) {
  Host& h = host();
  switch (event.type) {
    case SDL_QUIT:
      h.quit_requested = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) h.quit_requested = true;
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED && frame_valid_) ShowFrame();
      break;
    case SDL_KEYDOWN:
      if (auto key = PcKeyFromKeysym(event.key.keysym)) {
        if (!key->empty()) h.keyboard.Push(*key);
        last_press_consumed_ = true;
      }
      break;
    case SDL_TEXTINPUT:
      if (follows_consumed_key) break;
      for (const Key& key : PcKeysFromText(event.text.text)) h.keyboard.Push(key);
      break;
    default:
      break;
  }
}

void SdlWindowDriver::Present() {
  const Ega& ega = host().ega;
  std::array<uint32_t, 16> colours{};
  for (int a = 0; a < 16; ++a) {
    const Rgb rgb = ega.AttributeRgb(a);
    colours[a] = 0xFF000000u | uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
  }
  if (frame_valid_ && colours == shown_colours_ && ega.Visible().pixels() == shown_pixels_) return;
  shown_colours_ = colours;
  shown_pixels_ = ega.Visible().pixels();
  ConvertPage(colours);
  frame_valid_ = true;
  ++frames_converted_;
  ShowFrame();
}

void SdlWindowDriver::ConvertPage(const std::array<uint32_t, 16>& colours) {
  const Page& page = host().ega.Visible();
  SDL_Surface& frame = *frame_;
  SDL_LockSurface(&frame);
  auto* const base = static_cast<uint8_t*>(frame.pixels);
  int converted_row = -1;
  const uint32_t* converted = nullptr;
  for (int y = 0; y < frame.h; ++y) {
    auto* const out = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * frame.pitch);
    const int page_row = PageRowForWindowRow(y, page.height(), factor_);
    if (page_row == converted_row) {
      // Rows stretched to the 4:3 shape repeat the row above.
      std::copy(converted, converted + frame.w, out);
      continue;
    }
    for (int x = 0; x < frame.w; ++x) out[x] = colours[page.At(x / factor_, page_row) & 15];
    converted_row = page_row;
    converted = out;
  }
  SDL_UnlockSurface(&frame);
}

void SdlWindowDriver::ShowFrame() {
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (!screen) return;
  SDL_BlitSurface(frame_.get(), nullptr, screen, nullptr);
  SDL_UpdateWindowSurface(window_.get());
}

std::unique_ptr<SdlWindowDriver> MakeSdlWindowDriver(int factor) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  auto video = std::make_unique<SdlWindowDriver::VideoSubsystem>();
  if (factor <= 0) {
    SDL_Rect usable{};
    factor = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? ChooseScaleFactor(usable.w, usable.h) : 1;
  }
  const int width = kWindowBaseWidth * factor, height = kWindowBaseHeight * factor;
  SDL_Window* window = SDL_CreateWindow("ZOLT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_SHOWN);
  if (!window) return nullptr;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!frame || !SDL_GetWindowSurface(window)) {
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<SdlWindowDriver>(new SdlWindowDriver(std::move(video), window, frame, factor));
}

std::unique_ptr<Driver> OpenWindow(int factor) { return MakeSdlWindowDriver(factor); }

}  // namespace zolt::platform
