// The SDL2 window driver: presenting the visible page, PC keys from SDL key
// events, and the wait between main-loop passes.
#include "platform/sdl_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/install_paths.h"
#include "platform/poll_wait.h"

namespace zolt::platform {
namespace {

// Longest wait between two looks at the window events where the display
// connection cannot be watched: it keeps keys prompt. Where it can, the
// connection wakes the wait itself (events the display library read ahead
// while showing a frame are taken just before the wait).
constexpr double kPolledEventSlice_s = 0.02;
// Room kept free on the desktop for the window's frame and title.
constexpr int kDecorationAllowance = 48;
// The pointer hides when it has not moved for this long.
constexpr double kPointerHideAfter_s = 3.0;
// Opaque black in ARGB8888, the frame's pixel format: the top byte is alpha, the other three are
// red, green and blue.
constexpr Uint32 kBlack = 0xFF000000u;

// AltGr arrives either as its own modifier or, on some systems, as right Alt together with left
// Ctrl, so both forms count. Right Alt alone stays a plain Alt.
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

// Looks the key up in the table; Ctrl picks the second code, while Shift and Alt make no
// difference. An empty result means either "not in the table" or "a keypad digit with Num Lock
// on". PcKeyFromKeysym need not tell them apart, because its later keypad test leaves the digit to
// text input.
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
  // F11 and F12 have no code here, so they give an empty key: the press is used up but nothing is
  // typed.
  if (keysym.sym > SDLK_F10) return Key{};
  const int n = keysym.sym - SDLK_F1;
  // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: Ctrl-Shift-F3 has n = 2
  // and gives 94 + 2 = 96.
  if (keysym.mod & KMOD_ALT) return ExtendedKey(104 + n);
  if (keysym.mod & KMOD_CTRL) return ExtendedKey(94 + n);
  if (keysym.mod & KMOD_SHIFT) return ExtendedKey(84 + n);
  return ExtendedKey(scan::kF1 + n);
}

// The X connection's descriptor, readable when window events arrive; -1 for
// other video drivers, whose events are looked at in short slices instead.
int DisplayFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the structure to learn which layout the caller was built with, so
  // it must be filled in before the call below.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

// SDL gives keys without a character a code with the scancode bit set, which the mask rules out.
// Delete has a plain code above the space and needs its own test.
bool IsCharacterKey(SDL_Keycode sym) {
  return sym >= ' ' && sym != SDLK_DELETE && !(sym & SDLK_SCANCODE_MASK);
}

// Without a display SDL falls back to a driver that shows nothing: a window
// nobody sees. That counts as no display, unless SDL_VIDEODRIVER asked for it.
bool ShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
  // Whatever value the variable has, its being set counts as a request for the driver.
  return invisible && !std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

// Gives the factor only when both sides are exactly that multiple of the base size, otherwise 0.
// ConvertPage chooses between repeating pixels and smooth scaling by this answer, so an area one
// pixel off must not count as whole.
int PictureArea::WholeFactor() const {
  const int factor = width / kWindowBaseWidth;
  return factor >= 1 && width == kWindowBaseWidth * factor && height == kWindowBaseHeight * factor ? factor
                                                                                                   : 0;
}

// Centres the largest picture that fits. Whole scaling falls back to the 4:3 branch when the
// window is smaller than the base size. In that branch a 1000 x 700 drawable gives quarter =
// min(250, 233) = 233, so a picture of 932 x 699 at x = 34, y = 0.
PictureArea FitPicture(int drawable_width, int drawable_height, Scaling scaling) {
  PictureArea area;
  const int whole = std::min(drawable_width / kWindowBaseWidth, drawable_height / kWindowBaseHeight);
  if (scaling == Scaling::kWhole && whole >= 1) {
    area.width = kWindowBaseWidth * whole;
    area.height = kWindowBaseHeight * whole;
  } else {
    // 4:3 exactly: the width a multiple of 4, the height three quarters of it.
    const int quarter = std::min(drawable_width / 4, drawable_height / 3);
    area.width = 4 * quarter;
    area.height = 3 * quarter;
  }
  area.x = (drawable_width - area.width) / 2;
  area.y = (drawable_height - area.height) / 2;
  return area;
}

// Mouse positions come in window units, but the frame is measured in drawable pixels, and on a
// high-density display the two differ: x = 399 in a window 800 wide with a 1600 pixel drawable
// becomes 798. The products are taken in 64 bits so that they cannot overflow an int.
PagePoint DrawablePointAt(int window_width, int window_height, int drawable_width, int drawable_height, int x,
                          int y) {
  // A window without a size would mean dividing by zero, so the point passes through unscaled.
  if (window_width <= 0 || window_height <= 0) return {x, y};
  return {static_cast<int>(1LL * x * drawable_width / window_width),
          static_cast<int>(1LL * y * drawable_height / window_height)};
}

// The way back from FitPicture: a point on the black bars has no page pixel. Since dx is at most
// area.width - 1 and the division rounds down, the column stays below Ega::kWidth, and the row
// likewise stays below page_height.
std::optional<PagePoint> PagePointAt(const PictureArea& area, int page_height, int x, int y) {
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  const int dx = x - area.x, dy = y - area.y;
  if (dx < 0 || dy < 0 || dx >= area.width || dy >= area.height) return std::nullopt;
  return PagePoint{static_cast<int>(1LL * dx * Ega::kWidth / area.width),
                   static_cast<int>(1LL * dy * page_height / area.height)};
}

// Samples the page at the middle of the window row, (row + 0.5) * page_height / window_height,
// with both sides doubled to stay in whole numbers. With 350 page rows on 480 window rows, window
// rows 0, 1, 2, 3 show page rows 0, 1, 1, 2. The result never decreases as window_row grows, which
// ConvertAtWholeFactor relies on to reuse the row above.
int PageRowForWindowRow(int window_row, int page_height, int factor) {
  const int window_height = kWindowBaseHeight * factor;
  return static_cast<int>((2LL * window_row + 1) * page_height / (2LL * window_height));
}

// The smaller factor of the two directions, so the window fits both ways. A desktop too small even
// for the base size still gets factor 1.
int ChooseScaleFactor(int desktop_width, int desktop_height) {
  const int by_width = desktop_width / kWindowBaseWidth;
  const int by_height = (desktop_height - kDecorationAllowance) / kWindowBaseHeight;
  return std::max(1, std::min(by_width, by_height));
}

// The order of the tests matters: named keys, navigation and function keys are settled before the
// character test, and modifiers are weighed only for character keys. HandleEvent treats an empty
// key differently from no value: the empty key suppresses the text input that follows, while no
// value lets it through.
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
  // This must come before the Alt and Ctrl tests. A character typed with AltGr would otherwise be
  // taken for an Alt or Ctrl combination and its text would be dropped.
  if (IsAltGr(mod)) return std::nullopt;
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
  const bool letter = keysym.sym >= 'a' && keysym.sym <= 'z';
  if (alt && ctrl) return Key{};
  if (alt) return letter ? ExtendedKey(AltLetterScan(static_cast<char>(keysym.sym))) : Key{};
  // Ctrl with a letter makes the control characters 1 to 26: Ctrl-C is 'c' - 'a' + 1 = 3. Ctrl
  // with another character key makes an empty key.
  if (ctrl) return letter ? Key(1, static_cast<char>(keysym.sym - 'a' + 1)) : Key{};
  return std::nullopt;
}

// Works byte by byte without decoding: every byte of a multi-byte UTF-8 character is 0x80 or
// above, so the whole character drops out and leaves no stray pieces. Control characters, tabs
// among them, are dropped too.
std::vector<Key> PcKeysFromText(const char* utf8) {
  std::vector<Key> keys;
  for (const char* p = utf8; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7f) keys.emplace_back(1, *p);
  }
  return keys;
}

// Takes ownership of the window and the video subsystem. The frame does not exist yet, and
// picture() and frame() dereference it, so MakeSdlWindowDriver calls FitFrameToWindow before it
// hands the driver out.
SdlWindowDriver::SdlWindowDriver(std::unique_ptr<VideoSubsystem> video, SDL_Window* window,
                                 const WindowOptions& options, std::string settings_dir)
    : video_(std::move(video)),
      window_(window),
      factor_(options.factor),
      scaling_(options.scaling),
      settings_dir_(std::move(settings_dir)),
      display_fd_(DisplayFd(window)) {
  SDL_StartTextInput();
  // The state at opening is what SaveSettings compares with, so nothing is written until something
  // changes.
  SDL_GetWindowSize(window, &saved_.width, &saved_.height);
  saved_.full_screen = full_screen();
}

// Members go in reverse order of declaration: the surfaces first, then the window, and the video
// subsystem last, since the window must be destroyed while SDL video is still running.
SdlWindowDriver::~SdlWindowDriver() = default;

void SdlWindowDriver::Idle(double max_wait_s) { Wait(max_wait_s, true); }

void SdlWindowDriver::Sleep(double seconds) { Wait(seconds, false); }

// The common body of Idle and Sleep. The deadline is fixed before presenting, so time spent
// converting a page counts towards the wait, and even a wait of zero presents and pumps once. Each
// turn sleeps until a watched descriptor is ready or the next look is due, then pumps events and
// tests again.
void SdlWindowDriver::Wait(double seconds, bool return_on_input) {
  using SteadyClock = std::chrono::steady_clock;
  Host& h = host();
  const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(seconds));
  // Presenting may read events ahead from the display; pumping after it
  // takes them before the wait.
  const int inputs_before = inputs_queued_;
  Present();
  PumpEvents();
  for (;;) {
    // Window inputs count when new: a prompt waiting for keys leaves older
    // ones queued for the dispatcher, and must not spin on them.
    const bool new_input = inputs_queued_ != inputs_before;
    // Only Idle ends early. Sleep runs to its deadline even when keys arrive or a quit is
    // requested, and leaves both for the caller to find.
    if (return_on_input && (h.keyboard.Available() || new_input || h.quit_requested)) return;
    HidePointerWhenStill();
    const double left_s = std::chrono::duration<double>(deadline - SteadyClock::now()).count();
    if (left_s <= 0) return;
    SerialPort* const ports[] = {h.tnc_port.get(), h.aux_port.get(), h.feed_port.get()};
    WaitList list = GatherWaits(ports);
    list.WatchReadable(display_fd_, nullptr);
    if (display_fd_ < 0) list.LookWithin(kPolledEventSlice_s);
    // Wakes the wait in time to hide the pointer: if it last moved 1 s ago, the next look comes
    // within 2 s. A hidden pointer needs no such wake-up.
    if (pointer_shown_) list.LookWithin(kPointerHideAfter_s - SecondsSincePointerMoved());
    const WaitOutcome outcome = WaitForList(list, std::min(left_s, list.look_within_s()));
    PumpEvents();
    // Tested after the pump, so window events that came in along with the port data are already
    // handled when Idle returns.
    if (return_on_input && outcome == WaitOutcome::kPortData) return;
  }
}

double SdlWindowDriver::SecondsSincePointerMoved() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - pointer_moved_).count();
}

void SdlWindowDriver::HidePointerWhenStill() {
  if (!pointer_shown_) return;
  if (SecondsSincePointerMoved() < kPointerHideAfter_s) return;
  SDL_ShowCursor(SDL_DISABLE);
  pointer_shown_ = false;
}

// The flag is cleared before each event is handled and passed on as an argument, so a consumed key
// press affects just the one event after it. HandleEvent may set it again for the next.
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
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Bars and scaling depend on the size, so the whole frame has to be converted again, not
        // only the rows that changed.
        frame_valid_ = false;
        Present();
        SaveSettings();
      }
      // The page itself has not changed, so copying the finished frame to the window is enough.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED && frame_valid_) ShowFrame();
      break;
    case SDL_KEYDOWN:
      // The window's own keys go first; Alt-Enter would otherwise also reach the program as a
      // carriage return.
      if (WindowKey(event.key.keysym)) {
        last_press_consumed_ = true;
      } else if (auto key = PcKeyFromKeysym(event.key.keysym)) {
        if (!key->empty()) h.keyboard.Push(*key);
        last_press_consumed_ = true;
      }
      break;
    case SDL_TEXTINPUT:
      if (follows_consumed_key) break;
      for (const Key& key : PcKeysFromText(event.text.text)) h.keyboard.Push(key);
      break;
    case SDL_MOUSEMOTION:
      pointer_moved_ = std::chrono::steady_clock::now();
      if (!pointer_shown_) SDL_ShowCursor(SDL_ENABLE);
      pointer_shown_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      HandleMouseButton(event.button);
      break;
    case SDL_MOUSEWHEEL: {
      // With "natural" scrolling SDL reports the opposite sign, so it is turned back. A purely
      // sideways movement has y = 0 and queues nothing.
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (steps != 0) QueueInput({WindowInput::Kind::kWheel, 0, 0, steps});
      break;
    }
    default:
      break;
  }
}

// Sym is the unshifted key, so Ctrl-Shift-C is matched as SDLK_c. Returning true keeps the press
// from PcKeyFromKeysym, which ignores Shift here and would make Ctrl-C of it.
bool SdlWindowDriver::WindowKey(const SDL_Keysym& keysym) {
  const bool alt = keysym.mod & KMOD_ALT, ctrl = keysym.mod & KMOD_CTRL, shift = keysym.mod & KMOD_SHIFT;
  const bool enter = keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER;
  if (keysym.sym == SDLK_F11 || (alt && !ctrl && enter)) {
    ToggleFullScreen();
    return true;
  }
  if (ctrl && shift && !alt && keysym.sym == SDLK_c) {
    QueueInput({WindowInput::Kind::kCopy});
    return true;
  }
  if (ctrl && shift && !alt && keysym.sym == SDLK_v) {
    PasteIntoPrompt();
    return true;
  }
  return false;
}

// Acts on the press, not the release. A double click therefore queues a kClick for its first press
// and a kDoubleClick for its second, and code reading the queue sees both in that order.
void SdlWindowDriver::HandleMouseButton(const SDL_MouseButtonEvent& button) {
  if (button.button == SDL_BUTTON_RIGHT) {
    host().keyboard.Push("\x1b");
    return;
  }
  if (button.button != SDL_BUTTON_LEFT) return;
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_.get(), &window_w, &window_h);
  // Two steps: window units to frame pixels, then frame pixels to page pixels. The frame has the
  // size of the drawable, so its sides serve as the drawable's here.
  const PagePoint pixel = DrawablePointAt(window_w, window_h, frame_->w, frame_->h, button.x, button.y);
  const auto point = PagePointAt(picture(), host().ega.Visible().height(), pixel.x, pixel.y);
  if (!point) return;
  const auto kind = button.clicks >= 2 ? WindowInput::Kind::kDoubleClick : WindowInput::Kind::kClick;
  QueueInput({kind, point->x, point->y});
}

void SdlWindowDriver::QueueInput(const WindowInput& input) {
  // A station busy for long does not get a backlog of old clicks.
  constexpr std::size_t kMostWaiting = 8;
  auto& inputs = host().window_inputs;
  // When the queue is full the oldest input gives way. The size then stays the same, which is why
  // Wait compares the running count inputs_queued_ and not the length of the queue.
  if (inputs.size() >= kMostWaiting) inputs.pop_front();
  inputs.push_back(input);
  ++inputs_queued_;
}

// Types the clipboard as if by hand, and only while the keyboard says text is wanted. No Enter is
// added, so the user still has to confirm the line.
void SdlWindowDriver::PasteIntoPrompt() {
  Keyboard& keyboard = host().keyboard;
  if (!keyboard.text_wanted() || !SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  if (!text) return;
  // The first line only: a line end in the clipboard would answer the prompt.
  std::string line(text);
  // SDL allocated the text and it must go back through SDL_free; the copy above is made first.
  SDL_free(text);
  // Without a line end find_first_of gives npos, and substr then keeps the whole text.
  line = line.substr(0, line.find_first_of("\r\n"));
  for (const Key& key : PcKeysFromText(line.c_str())) keyboard.Push(key);
}

void SdlWindowDriver::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

bool SdlWindowDriver::full_screen() const {
  return SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlWindowDriver::ToggleFullScreen() {
  SDL_SetWindowFullscreen(window_.get(), full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  frame_valid_ = false;
  Present();
  SaveSettings();
}

// Called after each change of size or mode. It writes only when something differs from saved_, so
// repeated size events for the same state cost no file access.
void SdlWindowDriver::SaveSettings() {
  WindowSettings now = saved_;
  now.full_screen = full_screen();
  // The windowed size is kept; full screen has the desktop's.
  if (!now.full_screen) SDL_GetWindowSize(window_.get(), &now.width, &now.height);
  if (now.width == saved_.width && now.height == saved_.height && now.full_screen == saved_.full_screen)
    return;
  saved_ = now;
  if (!settings_dir_.empty()) SaveWindowSettings(settings_dir_, saved_);
}

// Works out the least that has to be redone: nothing when page, palette and size are as last
// shown, only the changed rows when just pixels differ, and the whole frame otherwise. A new
// palette forces the whole frame because it can recolour pixels whose values stayed the same.
void SdlWindowDriver::Present() {
  const Ega& ega = host().ega;
  std::array<uint32_t, 16> colours{};
  for (int a = 0; a < 16; ++a) {
    const Rgb rgb = ega.AttributeRgb(a);
    // Packs the colour as ARGB8888: red 0xAA, green 0x55 and blue 0 give 0xFFAA5500.
    colours[a] = 0xFF000000u | uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
  }
  // Must come before the test of frame_valid_, which it clears when it makes a new frame. On
  // failure the record of what was shown is left alone, so the next call tries again.
  if (!FitFrameToWindow()) return;
  const Page& page = ega.Visible();
  const bool all = !frame_valid_ || colours != shown_colours_ || page.pixels().size() != shown_pixels_.size();
  // ChangedRows reads both pixel lists over the same range, so it may run only when their sizes
  // agree; a differing size has already set all.
  const PageRows rows = all ? PageRows{0, page.height()} : ChangedRows(shown_pixels_, page.pixels(), page.width());
  if (rows.first >= rows.end) return;
  shown_colours_ = colours;
  shown_pixels_ = page.pixels();
  const SDL_Rect band = ConvertPage(colours, rows, all);
  frame_valid_ = true;
  ++frames_converted_;
  frame_rows_converted_ = band.h;
  ShowFrame(band);
}

// Narrows the range from the top and then from the bottom, so unchanged rows in between are
// included: if only rows 10 and 200 differ, the result is 10 to 201.
SdlWindowDriver::PageRows SdlWindowDriver::ChangedRows(const std::vector<uint8_t>& before,
                                                       const std::vector<uint8_t>& now, int width) {
  const int height = width > 0 ? static_cast<int>(now.size()) / width : 0;
  const auto row_differs = [&](int y) {
    const auto offset = static_cast<std::ptrdiff_t>(y) * width;
    return !std::equal(now.begin() + offset, now.begin() + offset + width, before.begin() + offset);
  };
  PageRows rows{0, height};
  while (rows.first < rows.end && !row_differs(rows.first)) ++rows.first;
  while (rows.end > rows.first && !row_differs(rows.end - 1)) --rows.end;
  return rows;
}

bool SdlWindowDriver::FitFrameToWindow() {
  // This surface belongs to the window and must not be freed. SDL replaces it when the window is
  // resized, so it is fetched anew each time and never stored.
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (!screen) return false;
  if (frame_ && frame_->w == screen->w && frame_->h == screen->h) return true;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!frame) return false;
  // The old frame is released only once the new one exists, so a failed allocation leaves a usable
  // frame behind.
  frame_.reset(frame);
  frame_valid_ = false;
  return true;
}

// Returns the part to copy to the window. Smooth scaling stretches the complete page image again,
// so it reports the whole frame even for a few changed rows; a whole factor can report just the
// band it wrote.
SDL_Rect SdlWindowDriver::ConvertPage(const std::array<uint32_t, 16>& colours, PageRows rows, bool all) {
  const SDL_Rect whole_frame{0, 0, frame_->w, frame_->h};
  if (all) SDL_FillRect(frame_.get(), nullptr, kBlack);  // the bars
  const PictureArea area = picture();
  // A tiny window may leave no room for a picture; the frame is then only bars.
  if (area.width <= 0 || area.height <= 0) return whole_frame;
  if (area.WholeFactor() > 0) {
    const SDL_Rect band = ConvertAtWholeFactor(colours, area, rows);
    return all ? whole_frame : band;
  }
  ConvertSmoothly(colours, area, rows);
  return whole_frame;
}

SDL_Rect SdlWindowDriver::ConvertAtWholeFactor(const std::array<uint32_t, 16>& colours, const PictureArea& area,
                                               PageRows rows) {
  const Page& page = host().ega.Visible();
  const int factor = area.WholeFactor();
  SDL_Surface& frame = *frame_;
  SDL_LockSurface(&frame);
  auto* const base = static_cast<uint8_t*>(frame.pixels);
  int converted_row = -1;
  const uint32_t* converted = nullptr;
  // Starting values for an empty band: if no window row falls in the range, the height below comes
  // out as 0 and ShowFrame copies nothing.
  int band_top = area.height, band_end = 0;
  for (int y = 0; y < area.height; ++y) {
    const int page_row = PageRowForWindowRow(y, page.height(), factor);
    if (page_row < rows.first || page_row >= rows.end) continue;
    band_top = std::min(band_top, y);
    band_end = y + 1;
    auto* const out =
        reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(area.y + y) * frame.pitch) + area.x;
    if (page_row == converted_row) {
      // Rows stretched to the 4:3 shape repeat the row above.
      std::copy(converted, converted + area.width, out);
      continue;
    }
    // The division repeats each column factor times: at factor 2, x = 6 and x = 7 both read page
    // column 3. The mask keeps the index within the 16 colours.
    for (int x = 0; x < area.width; ++x) out[x] = colours[page.At(x / factor, page_row) & 15];
    converted_row = page_row;
    converted = out;
  }
  SDL_UnlockSurface(&frame);
  return SDL_Rect{area.x, area.y + band_top, area.width, std::max(0, band_end - band_top)};
}

void SdlWindowDriver::ConvertSmoothly(const std::array<uint32_t, 16>& colours, const PictureArea& area,
                                      PageRows rows) {
  const Page& page = host().ega.Visible();
  // The page image is kept between calls so that only changed rows need converting. A page of
  // another height needs a new one.
  if (!page_image_ || page_image_->h != page.height()) {
    page_image_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, page.width(), page.height(), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!page_image_) return;
    rows = PageRows{0, page.height()};  // a new image holds nothing yet
  }
  SDL_Surface& image = *page_image_;
  SDL_LockSurface(&image);
  for (int y = rows.first; y < rows.end; ++y) {
    auto* const out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image.pixels) + y * image.pitch);
    for (int x = 0; x < image.w; ++x) out[x] = colours[page.At(x, y) & 15];
  }
  SDL_UnlockSurface(&image);
  SDL_Rect target{area.x, area.y, area.width, area.height};
  // The stretch covers the whole image, not just the changed rows, because linear scaling blends
  // neighbouring rows and a changed row also affects the output next to it.
  SDL_SoftStretchLinear(&image, nullptr, frame_.get(), &target);
}

void SdlWindowDriver::ShowFrame() {
  if (frame_) ShowFrame(SDL_Rect{0, 0, frame_->w, frame_->h});
}

void SdlWindowDriver::ShowFrame(SDL_Rect band) {
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (!screen || !frame_ || band.w <= 0 || band.h <= 0) return;
  // SDL_BlitSurface may write the clipped rectangle back into its target argument, so it gets a
  // copy and band stays intact for the update call.
  SDL_Rect target = band;
  SDL_BlitSurface(frame_.get(), &band, screen, &target);
  SDL_UpdateWindowSurfaceRects(window_.get(), &band, 1);
}

// Each failure returns null, and whatever was opened by then is released by its owner. Saved
// settings are read only when no factor was asked for.
std::unique_ptr<SdlWindowDriver> MakeSdlWindowDriver(const WindowOptions& options) {
  // The frame is converted in memory and only copied to the window: SDL's
  // plain framebuffer does that with no graphics stack, where its
  // accelerated one maps a GL driver (on a machine without a GPU, a
  // software renderer of some 55 MB and its threads) for the same copy.
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // Made only after the subsystem has started, so that its destructor balances exactly that start
  // on every return from here on.
  auto video = std::make_unique<SdlWindowDriver::VideoSubsystem>();
  if (ShowsNothing()) return nullptr;
  const std::string settings_dir = UserConfigDir();
  std::optional<WindowSettings> saved;
  if (options.factor <= 0) saved = LoadWindowSettings(settings_dir);
  int factor = options.factor;
  int width = 0, height = 0;
  if (saved) {
    width = saved->width;
    height = saved->height;
  } else {
    if (factor <= 0) {
      SDL_Rect usable{};
      // If the desktop size cannot be read, the window opens at factor 1.
      factor = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? ChooseScaleFactor(usable.w, usable.h) : 1;
    }
    width = kWindowBaseWidth * factor;
    height = kWindowBaseHeight * factor;
  }
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (saved && saved->full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow("ZOLT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) return nullptr;
  SDL_SetWindowMinimumSize(window, kWindowBaseWidth / 2, kWindowBaseHeight / 2);
  WindowOptions opened = options;
  // With restored settings the factor is still 0 or less at this point; the driver then records 1.
  opened.factor = std::max(factor, 1);
  auto driver =
      std::unique_ptr<SdlWindowDriver>(new SdlWindowDriver(std::move(video), window, opened, settings_dir));
  // The windowed size to keep is the one asked for, even when the window
  // opens full screen.
  driver->saved_.width = width;
  driver->saved_.height = height;
  // Creates the first frame, which the driver's other methods count on. Without a window surface
  // the driver is destroyed again and the caller gets null.
  if (!driver->FitFrameToWindow()) return nullptr;
  return driver;
}

std::unique_ptr<Driver> OpenWindow(const WindowOptions& options) { return MakeSdlWindowDriver(options); }

}  // namespace zolt::platform
