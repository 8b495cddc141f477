// The window driver: an SDL2 window that shows the visible EGA page as a 4:3
// screen, turns key presses into PC keys for host().keyboard, asks for an
// orderly quit when closed, and sleeps on the serial ports between passes.
//
// Design: the page is converted through the palette into a frame surface of
// the window's size (whole columns scaled by the factor, rows stretched to 4:3
// by nearest neighbour) only when the page or the palette changed; the frame is
// then copied to the window. No GPU renderer is involved, so a window under a
// virtual X server shows exactly the frame.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/window.h"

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

  // Handles the window events waiting: keys to host().keyboard, a close to
  // host().quit_requested, an expose by showing the frame again.
  void PumpEvents();

  int factor() const { return factor_; }
  // The converted frame (ARGB8888, window size) as last presented.
  const SDL_Surface& frame() const { return *frame_; }
  // How many times the page was converted and shown (cheap presents skip it).
  int frames_converted() const { return frames_converted_; }

 private:
  friend std::unique_ptr<SdlWindowDriver> MakeSdlWindowDriver(int factor);
  struct VideoSubsystem {
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  };
  struct WindowCloser {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };

  SdlWindowDriver(std::unique_ptr<VideoSubsystem> video, SDL_Window* window, SDL_Surface* frame, int factor);
  void Wait(double seconds, bool return_on_input);
  void ConvertPage(const std::array<uint32_t, 16>& colours);
  void ShowFrame();
  void HandleEvent(const SDL_Event& event, bool follows_consumed_key);

  std::unique_ptr<VideoSubsystem> video_;
  std::unique_ptr<SDL_Window, WindowCloser> window_;
  std::unique_ptr<SDL_Surface, SurfaceFreer> frame_;
  int factor_ = 1;
  // Readable when window events arrive (-1: not known for this display).
  int display_fd_ = -1;
  // What the frame shows, to skip converting an unchanged page.
  std::vector<uint8_t> shown_pixels_;
  std::array<uint32_t, 16> shown_colours_{};
  bool frame_valid_ = false;
  int frames_converted_ = 0;
  // The last key press made its key itself; the text input SDL may still
  // send for it (the "a" of Alt-A) is not a key of its own.
  bool last_press_consumed_ = false;
};

// Opens the window titled "ZOLT" at a whole scale factor (0: fit the
// desktop). Null when no display can be opened.
std::unique_ptr<SdlWindowDriver> MakeSdlWindowDriver(int factor = 0);

}  // namespace zolt::platform
