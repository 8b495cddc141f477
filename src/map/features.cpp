// Map features, borders and the MAPcmds commands; see features.h.
#include "map/features.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/number.h"
#include "base/state.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::map {
namespace {

using base::On;
using base::State;
using platform::host;
using namespace platform::colour;
using platform::PrintAt;

void Toggle(float& flag) { flag = base::Flag(!On(flag)); }

// Light background (dark grey on white) or the usual white on black; the
// background is attribute 0's palette colour, as the EGA's COLOR did.
void ToggleTint() {
  State& s = station;
  auto& ega = host().ega;
  const bool tint = !On(s.feature_tint);
  s.feature_tint = base::Flag(tint);
  s.text_foreground = tint ? 8 : 15;
  s.text_background = tint ? 15 : 0;
  ega.SetPalette(0, tint ? platform::kDefaultPalette[15] : platform::kDefaultPalette[0]);
  // The background stays attribute 0 in both tints, since the white comes from the palette entry
  // set above; text_background holds 15 only as a record of the tint.
  ega.SetTextColour(s.text_foreground, 0);
}

void SwitchAll() {
  State& s = station;
  Toggle(s.feature_all);
  if (On(s.feature_all)) {
    s.feature_borders = s.feature_calls = s.feature_headings = base::kTrue;
    s.feature_labels = s.feature_roads = s.feature_water = base::kTrue;
    s.feature_dim = 0;
  } else {
    // Switching All off is not the reverse of switching it on: borders, calls, headings and dim
    // keep their present state.
    s.feature_roads = s.feature_water = s.feature_labels = 0;
  }
}

// Colour of a map outline by the map's range.
int BorderColour(float range) {
  // A limit belongs to the band below it: 64 gives 14, while 65 gives 12.
  if (range > 256) return 13;
  if (range > 128) return 11;
  if (range > 64) return 12;
  if (range > 32) return 14;
  if (range > 16) return 10;
  if (range > 8) return 9;
  return 15;
}

// One map of the list: its centre cross when its range is near the view's,
// and in border mode its outline and name.
void MapPass(const State::MapEntry& entry, int index, bool fill) {
  State& s = station;
  auto& ega = host().ega;
  const float range = entry.range;
  const int x = Pixel(ProjectX(entry.longitude));
  const int y = Pixel(ProjectY(entry.latitude));
  // The view must lie strictly between half and twice the map's range. With a view of 64, ranges
  // 32 and 128 get no cross.
  if (range * 2 > s.view_range && s.view_range > range / 2) {
    const int colour = range >= s.view_range ? kYellow : kWhite;
    ega.Line(x - 3, y, x + 3, y, colour);
    ega.Line(x, y - 3, x, y + 3, colour);
  }
  if (!On(s.border_mode)) return;
  // The threshold is shared state, so this floor stops repeated F3 halving: 0.25 halves to 0.125
  // and is put back to 0.25 here.
  s.border_threshold = std::fmax(s.border_threshold, 0.25f);
  const float v = VerticalFactor();
  const float hh = range * s.pixels_per_degree * v / 60;
  // Dividing by v takes the vertical scaling out again, and 640 / 400 widens the box to the
  // screen's shape. A range of 60 at 10 pixels per degree gives hh = 10 * v and hw = 16 *
  // cos_view_lat.
  const float hw = hh / (v * 400) * 640 * s.cos_view_lat;
  const int colour = BorderColour(range);
  // This cap comes after the floor and wins over it for views below 0.5. It also bounds the
  // doubling of F4: a view of 64 holds the threshold at 32.
  s.border_threshold = std::fmin(s.border_threshold, s.view_range / 2);
  if (!(range > s.border_threshold)) return;
  const int x1 = Pixel(x - hw), y1 = Pixel(y - hh), x2 = Pixel(x + hw), y2 = Pixel(y + hh);
  // Maps of range 4096 and up get an outline even in the fill pass.
  if (fill && range < 4096) {
    ega.FilledBox(x1, y1, x2, y2, colour);
  } else {
    ega.Box(x1, y1, x2, y2, colour);
  }
  if (range > s.view_range / 4) DrawLabel(x + hw, y + hh, MapEntryName(index), 1);
}

void MapPasses(bool fill) {
  // The list counts from 1, and the clamp keeps the index within it whatever map_count holds.
  const int count = static_cast<int>(std::fmin(std::fmax(station.map_count, 0), base::kMapCapacity));
  for (int i = 1; i <= count; ++i) MapPass(station.map_list[i], i, fill);
}

void ShowBorderNotice() {
  State& s = station;
  // Called after the passes, so the number printed is the threshold as MapPass has clamped it.
  const int row = s.bottom_row - 1;
  PrintAt(row, 1,
          " Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than" +
              base::NumForm(s.border_threshold));
  PrintAt(row + 1, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
  ui::FrameRows(row, row + 1, kYellow);
}

void SwapWithAltMap() {
  State& s = station;
  s.one_symbol_on = 0;
  std::swap(s.current_map, s.alt_map);
}

}  // namespace

void FeatureFilter(int& colour, bool& shown) {
  const State& s = station;
  shown = true;
  // The class tests need the colour as stored, so they come before the dimming. Colour 14 becomes
  // 6 below but is not hidden with the borders.
  if ((colour == 12 || colour == 4 || colour == 7) && !On(s.feature_roads)) shown = false;
  if (colour == 3 && !On(s.feature_water)) shown = false;
  if (colour == kBrown && !On(s.feature_borders)) shown = false;
  if (colour > 8 && (On(s.border_mode) || On(s.feature_dim))) colour -= 8;
}

int FeaturesMenu() {
  State& s = station;
  const std::string answer = ui::MenuPrompt("FEATURES: All, Borders, Calls, Dim, Headings, Labels, Roads, Water, Tint");
  PrintAt(1, 18, std::string(32, ' '));
  PrintAt(s.bottom_row, 1, std::string(80, ' '));
  // 1.
  int code = answer.empty() ? 0 : 1;
  // 2-5.
  if (answer == "D") Toggle(s.feature_dim);
  if (answer == "W") Toggle(s.feature_water);
  if (answer == "R") Toggle(s.feature_roads);
  if (answer == "B") Toggle(s.feature_borders);
  if (answer == "C") {
    Toggle(s.feature_calls);
    if (On(s.feature_calls)) code = 2;
  }
  if (answer == "L") {
    Toggle(s.feature_labels);
    if (On(s.feature_labels)) code = 3;
  }
  if (answer == "H") {
    Toggle(s.feature_headings);
    if (On(s.feature_headings)) code = 2;
  }
  if (answer == "T" && host().ega.mode() != platform::DisplayMode::kCga) ToggleTint();
  if (answer == "A") SwitchAll();
  return code;
}

void FeaturesCommand() {
  switch (FeaturesMenu()) {
    case 1:
      ChooseMap();
      break;
    case 2:
      PlotAllStations();
      break;
    case 3:
      DrawSlotLabels();
      break;
    default:
      break;
  }
  host().driver->Present();
}

void ShowFeaturesOff() {
  const State& s = station;
  std::string letters;
  // Dim has no letter here because it only changes colours and hides nothing.
  const std::pair<char, float> switches[] = {{'A', s.feature_all},    {'B', s.feature_borders}, {'C', s.feature_calls},
                                             {'H', s.feature_headings}, {'L', s.feature_labels},  {'R', s.feature_roads},
                                             {'W', s.feature_water}};
  for (const auto& [letter, flag] : switches) {
    if (!On(flag)) letters += std::string(1, letter) + " ";
  }
  if (letters.empty()) return;
  PrintAt(1, 18, " Features OFF = " + letters);
  // Column 18 starts at pixel 136. The longest text, 16 characters and seven letters with blanks,
  // is 30 columns and ends at pixel 376, inside the box.
  host().ega.Box(136, 0, 384, s.row_height - 1, kYellow);
}

void DrawBorders() {
  // Fills go first so that the second pass lays the outlines and names over them; in one pass a
  // later fill could cover an earlier outline.
  if (On(station.hierarchy_fill)) MapPasses(true);
  MapPasses(false);
  if (On(station.border_mode)) ShowBorderNotice();
}

void AltMapCommand() {
  SwapWithAltMap();
  // ShowMap keeps the swapped current_map, whereas ChooseMap would set it to 1 and search the list
  // again.
  ShowMap();
}

void BordersCommand() {
  station.border_mode = base::kTrue;
  station.hierarchy_fill = 0;
  DrawBorders();
  host().driver->Present();
}

void HierarchyCommand() {
  station.border_mode = base::kTrue;
  station.hierarchy_fill = base::kTrue;
  DrawBorders();
  host().driver->Present();
}

void LockCommand() {
  State& s = station;
  const int bottom = Pixel(336 * VerticalFactor());
  // A locked_slot of -1 means no lock; any other value makes ChooseMap skip its search. The black
  // box paints over the white frame that marks the lock.
  if (s.locked_slot != -1) {
    s.locked_slot = -1;
    host().ega.Box(1, 1, 639, bottom, kBlack);
  } else {
    s.locked_slot = s.current_slot;
    host().ega.Box(1, 1, 639, bottom, kWhite);
  }
  host().driver->Present();
}

void OverlayCommand() {
  SwapWithAltMap();
  // Set before ShowMap, because the redraw happens inside that call.
  station.no_clear = base::kTrue;
  ShowMap();
}

void SmallerBorders() {
  station.border_threshold /= 2;
  // A lower threshold only adds outlines, so they can go over the present picture.
  DrawBorders();
  host().driver->Present();
}

void LargerBorders() {
  station.border_threshold *= 2;
  // A higher threshold must take outlines away, which needs a new picture.
  ChooseMap();
}

void CancelBorderMode() {
  // Only the switches change; outlines already drawn stay until the next redraw.
  station.border_mode = 0;
  station.hierarchy_fill = 0;
}

}  // namespace zolt::map
