// The window driver: an SDL2 window that shows the visible EGA page as a 4:3
// screen, turns key presses into PC keys for host().keyboard, asks for an
// orderly quit when closed, and sleeps on the serial ports between passes.
//
// Design: the page is converted through the palette into a frame surface of
// the window's drawable size only when the page, the palette or the size
// changed; the frame is then copied to the window. The picture sits in the
// frame at 4:3 between black bars (FitPicture): at a whole factor columns are
// repeated and rows stretched to 4:3 by nearest neighbour, between factors the
// page is scaled smoothly. No GPU renderer is involved, so a window under a
// virtual X server shows exactly the frame.
//
// Mouse actions become WindowInputs at page pixels for the station to map
// onto its keys, except the right button, which is Esc. F11 and Alt-Enter
// switch full screen; the windowed size and that choice are saved whenever
// they change and restored at the next start.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/window.h"
#include "platform/window_settings.h"

namespace zolt::platform {

// The PC key made by a key press. nullopt when the key types a printable
// character, which then arrives as text input (shifted and laid out as the
// user's keyboard has it); "" for a press that makes no key (a modifier on
// its own, a combination the PC keyboard has no code for).
std::optional<Key> PcKeyFromKeysym(const SDL_Keysym& keysym);
// The PC keys of text input: printable ASCII characters, others dropped.
std::vector<Key> PcKeysFromText(const char* utf8);

class SdlWindowDriver : public Driver {
 public:
  ~SdlWindowDriver() override;
  SdlWindowDriver(const SdlWindowDriver&) = delete;
  SdlWindowDriver& operator=(const SdlWindowDriver&) = delete;

  // Pumps events and presents; then waits on the ports in short slices
  // (events pumped between them) until a key, port data, quit or the time.
  void Idle(double max_wait_s) override;
  // The same, but always for the whole time (keys typed meanwhile queue).
  void Sleep(double seconds) override;
  // Shows the visible page when it or the palette changed since last shown.
  void Present() override;

  // Handles the window events waiting: keys to host().keyboard, mouse
  // actions to host().window_inputs, a close to host().quit_requested, an
  // expose or a new size by showing the frame again.
  void PumpEvents();
  void SetClipboardText(const std::string& text) override;

  // F11 and Alt-Enter: full screen (at the desktop's size) and back.
  void ToggleFullScreen();
  bool full_screen() const;

  int factor() const { return factor_; }
  SDL_Window* sdl_window() const { return window_.get(); }
  // Where the picture lies in the frame.
  PictureArea picture() const { return FitPicture(frame_->w, frame_->h, scaling_); }
  bool pointer_shown() const { return pointer_shown_; }
  // The converted frame (ARGB8888, window size) as last presented.
  const SDL_Surface& frame() const { return *frame_; }
  // How many times the page was converted and shown (cheap presents skip it).
  int frames_converted() const { return frames_converted_; }
  // How many rows of the frame the last conversion wrote.
  int frame_rows_converted() const { return frame_rows_converted_; }

 private:
  friend std::unique_ptr<SdlWindowDriver> MakeSdlWindowDriver(const WindowOptions& options);
  struct VideoSubsystem {
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  };
  struct WindowCloser {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };

  SdlWindowDriver(std::unique_ptr<VideoSubsystem> video, SDL_Window* window, const WindowOptions& options,
                  std::string settings_dir);
  void Wait(double seconds, bool return_on_input);
  // Makes the frame the size of the window's drawable; false when the
  // window has no surface.
  bool FitFrameToWindow();
  // Page rows first .. end - 1.
  struct PageRows {
    int first;
    int end;
  };
  // The rows of two pages of `width` columns that differ (none: first == end).
  static PageRows ChangedRows(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now, int width);
  // Converts the page's `rows` into the frame (with `all`, the bars too);
  // returns the part of the frame that changed.
  SDL_Rect ConvertPage(const std::array<uint32_t, 16>& colours, PageRows rows, bool all);
  SDL_Rect ConvertAtWholeFactor(const std::array<uint32_t, 16>& colours, const PictureArea& area, PageRows rows);
  // Converts the rows into the page image and stretches the whole of it.
  void ConvertSmoothly(const std::array<uint32_t, 16>& colours, const PictureArea& area, PageRows rows);
  void ShowFrame();
  // Shows the part `band` of the frame.
  void ShowFrame(SDL_Rect band);
  void HandleEvent(const SDL_Event& event, bool follows_consumed_key);
  // Keys the window acts on itself (full screen, copy, paste); true when
  // the press was one.
  bool WindowKey(const SDL_Keysym& keysym);
  void HandleMouseButton(const SDL_MouseButtonEvent& button);
  void QueueInput(const WindowInput& input);
  void PasteIntoPrompt();
  void SaveSettings();
  void HidePointerWhenStill();
  double SecondsSincePointerMoved() const;

  std::unique_ptr<VideoSubsystem> video_;
  std::unique_ptr<SDL_Window, WindowCloser> window_;
  std::unique_ptr<SDL_Surface, SurfaceFreer> frame_;
  // The page through the palette at its own size, the source of smooth scaling.
  std::unique_ptr<SDL_Surface, SurfaceFreer> page_image_;
  int factor_ = 1;
  Scaling scaling_ = Scaling::kSmooth;
  std::string settings_dir_;
  WindowSettings saved_{};
  // The pointer hides after a few seconds without moving.
  std::chrono::steady_clock::time_point pointer_moved_ = std::chrono::steady_clock::now();
  bool pointer_shown_ = true;
  // Window inputs queued so far, to tell new ones from those still waiting.
  int inputs_queued_ = 0;
  // Readable when window events arrive (-1: not known for this display).
  int display_fd_ = -1;
  // What the frame shows, to skip converting an unchanged page.
  std::vector<uint8_t> shown_pixels_;
  std::array<uint32_t, 16> shown_colours_{};
  bool frame_valid_ = false;
  int frames_converted_ = 0;
  int frame_rows_converted_ = 0;
  // The last key press made its key itself; the text input SDL may still
  // send for it (the "a" of Alt-A) is not a key of its own.
  bool last_press_consumed_ = false;
};

// Opens the window titled "ZOLT", resizable, at a whole scale factor; with
// factor 0 at the size and full-screen choice saved in the user's
// configuration directory, else fitting the desktop. Null when no display
// can be opened.
std::unique_ptr<SdlWindowDriver> MakeSdlWindowDriver(const WindowOptions& options = {});

}  // namespace zolt::platform
