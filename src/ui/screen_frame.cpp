// The frame every full-screen page shares.
#include "ui/screen_frame.h"

#include <string>

#include "base/state.h"
#include "platform/host.h"

namespace zolt::ui {
namespace {

using platform::host;
using platform::PrintAt;
using namespace platform::colour;

}  // namespace

void PrintOnBand(int row, int column, std::string_view text, int band_colour) {
  auto& ega = host().ega;
  const int fg = ega.text_foreground(), bg = ega.text_background();
  ega.SetTextColour(kWhite, band_colour);
  PrintAt(row, column, text);
  ega.SetTextColour(fg, bg);
}

void DrawFrame(std::string_view screen_name, int colour) {
  auto& ega = host().ega;
  ega.SetPages(0, 0);
  ega.Cls();
  station.screen_name = std::string(screen_name);
  // The message window went with the clear: E and K must not act on lines
  // the user no longer sees.
  station.msgs_shown = base::kFalse;
  const int row_height = station.row_height;
  ega.FilledBox(0, 0, 639, static_cast<int>(2.3f * static_cast<float>(row_height)), colour);
  if (station.bottom_row == 43)
    ega.Box(0, 0, 639, static_cast<int>(22.5f * static_cast<float>(row_height)), colour);
}

}  // namespace zolt::ui
