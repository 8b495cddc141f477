// The window and its sound as the program sets them up. The SDL types stay
// inside the platform: callers get a driver and a speaker.
#pragma once

#include <memory>
#include <optional>

#include "platform/host.h"
#include "platform/speaker.h"

namespace zolt::platform {

// Window geometry: 640 x 480 at factor 1, for both page heights (350 and 200).
constexpr int kWindowBaseWidth = 640;
constexpr int kWindowBaseHeight = 480;
// The page row shown on a window row (nearest neighbour on the row centre).
int PageRowForWindowRow(int window_row, int page_height, int factor);
// The largest whole factor whose window fits the usable desktop, at least 1.
int ChooseScaleFactor(int desktop_width, int desktop_height);

// How the 4:3 picture fills a window of another shape or size.
enum class Scaling {
  kSmooth,  // the largest 4:3 that fits; nearest neighbour at whole factors, smoothed between
  kWhole,   // the largest whole factor that fits, nearest neighbour (smooth below factor 1)
};

// The picture's place in a drawable area, centred between black bars.
struct PictureArea {
  int x = 0, y = 0, width = 0, height = 0;
  // The whole factor of 640 x 480 the picture is drawn at; 0 between factors.
  int WholeFactor() const;
};
PictureArea FitPicture(int drawable_width, int drawable_height, Scaling scaling);

struct PagePoint {
  int x = 0, y = 0;
};

// A point in window coordinates (where the mouse is) as a drawable pixel
// (where the frame is drawn): more pixels than coordinates on a high-density
// display.
PagePoint DrawablePointAt(int window_width, int window_height, int drawable_width, int drawable_height, int x,
                          int y);
// The page pixel shown at a drawable pixel; nullopt on the bars.
std::optional<PagePoint> PagePointAt(const PictureArea& area, int page_height, int x, int y);

struct WindowOptions {
  int factor = 0;  // 0: the size of the last run, else fit the desktop
  Scaling scaling = Scaling::kSmooth;
};

// Opens the window titled "ZOLT" as the station's driver. Null when no
// display can be opened.
std::unique_ptr<Driver> OpenWindow(const WindowOptions& options);

// The speaker of the window: the default audio device, silent when there
// is none.
std::unique_ptr<Speaker> OpenWindowSpeaker();

}  // namespace zolt::platform
