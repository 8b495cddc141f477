// The window and its sound as the program sets them up. The SDL types stay
// inside the platform: callers get a driver and a speaker.
#pragma once

#include <memory>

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

// Opens the window titled "ZOLT" at a whole scale factor (0: fit the
// desktop) as the station's driver. Null when no display can be opened.
std::unique_ptr<Driver> OpenWindow(int factor);

// The speaker of the window: the default audio device, silent when there
// is none.
std::unique_ptr<Speaker> OpenWindowSpeaker();

}  // namespace zolt::platform
