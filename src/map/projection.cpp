// Projection, redraw, map labels, the cursor and the map keys; see
// projection.h.
//
// A redraw fixes the scale of the view; map points are 16-bit offsets from
// their slot's origin, so each vector costs one multiply-add per coordinate
// with the two slot factors kx and ky.
#include "map/projection.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/position_text.h"
#include "base/screen_geometry.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "map/features.h"
#include "map/map_files.h"
#include "map/symbols.h"
#include "nav/grid.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::map {
namespace {

using base::Now;
using base::On;
using base::RowTop;
using base::State;
using platform::host;
using namespace platform::colour;

constexpr uint16_t kDashed = 0x00FF;
constexpr uint16_t kSolid = 0xFFFF;
constexpr float kPixelAspect = 1.3714286f;  // height / width of a pixel at 640 x 350
// How long "Nothing found..." stays beside the cursor.
constexpr double kNothingFoundShown_s = 1.5;

using platform::PrintAt;


State::MapSlot& CurrentSlot() {
  const int i = static_cast<int>(station.current_slot);
  return station.map_slots[i >= 0 && i < State::kMapSlotCount ? i : 0];
}

// The right-aligned text of a number in `width` characters.
std::string RightAligned(float value, size_t width) {
  std::string text(base::Trim(base::Str(value)));
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The segment loop of the redraw: a header (x = 0) sets colour, style and
// whether the segment shows; a point draws the line from the one before.
void DrawVectors(const State::MapSlot& slot, float x0, float y0, float kx, float ky) {
  State& s = station;
  auto& ega = host().ega;
  const int count = static_cast<int>(std::fmin(slot.point_count, State::kMapRecordBound));
  for (int i = 0; i < count; ++i) {
    if (slot.x[i + 1] == 0) {
      int colour = slot.y[i + 1];
      bool shown = true;
      FeatureFilter(colour, shown);
      s.segment_shown = base::Flag(shown);
      s.segment_colour = colour;
      s.segment_pattern = colour == kDarkGrey ? kDashed : kSolid;
      ++i;
      continue;
    }
    if (!On(s.segment_shown)) continue;
    ega.Line(Pixel(x0 + slot.x[i] * kx), Pixel(y0 + slot.y[i] * ky), Pixel(x0 + slot.x[i + 1] * kx),
             Pixel(y0 + slot.y[i + 1] * ky), s.segment_colour, s.segment_pattern);
  }
}

void DrawScaleBar() {
  State& s = station;
  PrintAt(s.bottom_row, 16, "|<--" + base::NumForm(s.view_range) + "Statute Mi -->");
  PrintAt(s.bottom_row, 40, "|");
  const float v = VerticalFactor();
  host().ega.Box(120, Pixel(348 * v), 320, Pixel(349 * v), kYellow);
}

void ShowTrackMemory() {
  State& s = station;
  const float percent = static_cast<float>(base::Int(s.track_index / 2));
  PrintAt(s.bottom_row, 54, "Track Memory is" + base::NumForm(percent) + "% full.");
  host().ega.Box(416, RowTop(s.bottom_row), 639, RowTop(s.bottom_row + 1) - 1, kRed);
}

// The cursor as position texts; a cursor driven off the globe by a broken
// map list reads as the nearest pole or meridian.
base::PositionText CursorText() {
  const State& s = station;
  const auto within = [](float v, float limit) { return std::isnan(v) ? 0 : std::fmax(-limit, std::fmin(limit, v)); };
  return base::FormatPosition(within(s.cursor_lat, 90), within(s.cursor_long, 180), base::Minutes::kRounded);
}

void ShowReadout() {
  State& s = station;
  const base::PositionText text = CursorText();
  // The box's cells are cleared first: a map label under the box must not
  // show beside a shorter line ("Lat 39 05.99Nroll").
  host().ega.FilledBox(0, 0, 126, RowTop(4) - 1, host().ega.text_background());
  PrintAt(1, 1, " Rng" + RightAligned(s.view_range, 4) + " Miles  ");
  PrintAt(2, 1, " Lat  " + text.latitude.substr(0, 2) + " " + text.latitude.substr(text.latitude.size() - 6));
  PrintAt(3, 1, " Lon " + text.longitude.substr(0, 3) + " " + text.longitude.substr(text.longitude.size() - 6));
  host().ega.Box(0, 0, 126, RowTop(4) - 1, kLightRed);
  nav::NationalGridRef(s.cursor_lat, s.cursor_long);
  s.readout_pending = 0;
}

void ReleaseHook() { station.hooked_index = -1; }

}  // namespace

float VerticalFactor() { return station.aspect; }
float HalfHeight() { return station.vertical_centre; }
int Pixel(float coordinate) {
  constexpr float kBand = 1e6f;
  if (!(coordinate > -kBand)) return -static_cast<int>(kBand);
  if (coordinate > kBand) return static_cast<int>(kBand);
  return static_cast<int>(std::nearbyint(coordinate));
}

float ProjectX(float longitude) {
  const State& s = station;
  return (s.view_long - longitude) * s.pixels_per_degree * s.x_scale + 320;
}

float ProjectY(float latitude) {
  const State& s = station;
  return (s.view_lat - latitude) * s.pixels_per_degree * VerticalFactor() + HalfHeight();
}

void Redraw() {
  State& s = station;
  auto& ega = host().ega;
  // 1. The map page, cleared (unless this redraw overlays).
  if (!On(s.no_clear)) {
    if (s.page_flip_ok == 1 && (!On(s.map_page_visible) || ega.visible_page() != 1 || ega.draw_page() != 1)) {
      ega.SetPages(1, 1);
      s.map_page_visible = base::kTrue;
    }
    ega.Cls();
  }
  // 2.
  if (s.locked_slot != -1) s.current_slot = s.locked_slot;
  s.no_clear = 0;
  State::MapSlot& slot = CurrentSlot();
  // 3. The scale of the view.
  s.pixels_per_degree = 10000 / s.view_range;
  s.x_scale = kPixelAspect * s.cos_view_lat;
  s.vertical_ppd = s.pixels_per_degree * VerticalFactor();
  // 4. The slot's factors and origin on the screen.
  const float kx = s.pixels_per_degree / slot.units_per_degree * s.x_scale;
  const float ky = s.pixels_per_degree / slot.units_per_degree;
  const float x0 = ProjectX(slot.origin_long);
  const float y0 = ProjectY(slot.origin_lat);
  // 5.
  // Over the whole status field, so that no part of the status line shows
  // through the notice.
  PrintAt(1, 52, base::Fit("   ReDrawing " + std::string(base::RTrim(slot.loaded_name)), 29));
  // 6.
  if (On(s.feature_labels)) DrawSlotLabels();
  // 7.
  base::MakeStamps();
  // 8. Vectors, unless the map is too coarse for the view (NaN or a zero
  // scale count as too coarse) or a plot display replaces them.
  const bool too_coarse = !(320 / slot.units_per_degree <= s.view_range);
  if (!too_coarse && On(s.feature_all) && s.plot_mode == 0 && !On(s.df_plot_on)) {
    DrawVectors(slot, x0, y0, kx, ky);
  }
  // 9.
  slot.use_count += 1;
  // 10-14. Decorations.
  DrawScaleBar();
  ShowFeaturesOff();
  DrawBorders();
  ShowTrackMemory();
  if (s.locked_slot != -1) ega.Box(1, 1, 639, RowTop(s.bottom_row), kWhite);
}

void DrawSlotLabels() {
  const State::MapSlot& slot = CurrentSlot();
  const int count = static_cast<int>(std::fmin(slot.label_count, State::kMapLabelBound));
  for (int i = 1; i <= count; ++i) {
    if (!(slot.label_range[i] >= station.view_range)) continue;
    DrawLabel(ProjectX(slot.label_long[i]), ProjectY(slot.label_lat[i]), base::RTrim(slot.label_text[i].view()), 0);
  }
}

void DrawLabel(float x, float y, std::string_view text, int row_offset) {
  // 1. A symbol before the text.
  if (!text.empty() && text[0] == '$') {
    if (text.size() >= 3) {
      const char digit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[2])));
      const int colour = digit >= 'A' && digit <= 'F' ? digit - 'A' + 10 : (digit >= '0' && digit <= '9' ? digit - '0' : 0);
      DrawSymbol(text[1], 0, 0, x, y, colour);
    }
    text.remove_prefix(std::min<size_t>(3, text.size()));
  }
  // 2. The text, ending just left of x, when it fits on the map.
  if (const std::optional<TextCell> cell = LabelCell(x, y, text.size(), row_offset))
    PrintAt(cell->row, cell->column, text);
}

std::optional<TextCell> LabelCell(float x, float y, std::size_t length, int row_offset) {
  const State& s = station;
  const float chars = static_cast<float>(length);
  const float rh = static_cast<float>(s.row_height);
  if (!(y > 2 * rh && y < (s.bottom_row - 1) * rh && x < 632 && x > 8 * chars + 8)) return std::nullopt;
  return TextCell{static_cast<int>(std::nearbyint(y / rh - row_offset)),
                  static_cast<int>(std::nearbyint(x / 8 - chars))};
}

void UpdateCursor() {
  State& s = station;
  auto& ega = host().ega;
  // 1-2. The mark moves at once.
  ega.Circle(s.cursor_mark_x, s.cursor_mark_y, 4, kBlack);
  s.cursor_mark_x = Pixel((s.view_long - s.cursor_long) * s.pixels_per_degree * s.x_scale + 320);
  s.cursor_mark_y = Pixel(s.pixels_per_degree * (s.view_lat - s.cursor_lat) * VerticalFactor() + HalfHeight());
  ega.Circle(s.cursor_mark_x, s.cursor_mark_y, 4, kYellow);
  // 3.
  const base::PositionText text = CursorText();
  s.cursor_position_text = text.latitude + "/" + text.longitude;
  // 4. The readout waits while keys come quickly.
  if (Now() - s.last_key_time > 0.15f) {
    ShowReadout();
  } else {
    s.readout_pending = base::kTrue;
  }
}

void RefreshPendingReadout() {
  const State& s = station;
  if (On(s.readout_pending) && s.screen_name == "MAP" && Now() - s.last_key_time > kReadoutPause_s) {
    UpdateCursor();
    host().driver->Present();
  }
}

// ---- Map keys ----

void MoveCursor(int north_steps, int west_steps) {
  State& s = station;
  if (s.screen_name != "MAP") return;
  const float u = 1 / s.vertical_ppd;
  s.cursor_lat += north_steps * u;
  s.cursor_long += west_steps * u;
  UpdateCursor();
}

CursorSteps StepsToPixel(int x, int y) {
  const State& s = station;
  // One step is 1 / vertical_ppd degrees: a pixel up or down, and
  // x_scale / VerticalFactor of a pixel across.
  const float cursor_x = (s.view_long - s.cursor_long) * s.pixels_per_degree * s.x_scale + 320;
  const float cursor_y = s.pixels_per_degree * (s.view_lat - s.cursor_lat) * VerticalFactor() + HalfHeight();
  const float step_x = s.pixels_per_degree * s.x_scale / s.vertical_ppd;
  const float step_y = s.pixels_per_degree * VerticalFactor() / s.vertical_ppd;
  if (!(step_x > 0) || !(step_y > 0)) return {};
  // A click on the pixel the cursor mark stands on leaves the cursor where it is.
  if (Pixel(cursor_x) == x && Pixel(cursor_y) == y) return {};
  // A cursor far off the page (or a broken view) gives no step count past an int.
  auto steps = [](float pixels, float step) {
    const float n = pixels / step;
    return std::isfinite(n) ? static_cast<int>(std::lround(std::clamp(n, -1e6f, 1e6f))) : 0;
  };
  return {steps(cursor_y - static_cast<float>(y), step_y), steps(cursor_x - static_cast<float>(x), step_x)};
}

void CursorUp() { MoveCursor(5, 0); }
void CursorDown() { MoveCursor(-5, 0); }
void CursorWest() { MoveCursor(0, 5); }
void CursorEast() { MoveCursor(0, -5); }
void CursorFarUp() { MoveCursor(20, 0); }
void CursorFarDown() { MoveCursor(-20, 0); }
void CursorFarWest() { MoveCursor(0, 20); }
void CursorFarEast() { MoveCursor(0, -20); }

void CursorToCentre() {
  State& s = station;
  if (s.screen_name != "MAP") return;
  s.cursor_lat = s.view_lat;
  s.cursor_long = s.view_long;
  UpdateCursor();
}

void Recentre() {
  State& s = station;
  s.view_lat = s.cursor_lat;
  s.view_long = s.cursor_long;
  ChooseMap();
}

void ZoomAndRecentre(float factor) {
  station.view_range *= factor;
  Recentre();
}

void HomeView() {
  State& s = station;
  s.view_lat = s.home_lat;
  s.view_long = s.home_long;
  s.view_range = s.home_range;
  ChooseMap();
}

bool IsOffScreen(float latitude, float longitude) {
  const State& s = station;
  return std::fabs(s.view_long - longitude) > s.view_range / 38 || std::fabs(s.view_lat - latitude) > s.view_range / 55;
}

void StepStation(int direction) {
  State& s = station;
  const int count = static_cast<int>(std::fmin(std::fmax(s.posit_count, 0), base::kPositCapacity));
  int i = static_cast<int>(s.found_index) + direction;
  if (i > count) i = 0;
  if (i < 0) i = count;
  s.found_index = static_cast<float>(i);
  // The cursor goes to the station, shown in the panel, so that Enter hooks it.
  base::Announce(base::StationEvent::kCursorStation, i);
  const float latitude = base::RecordLatitude(s.posit_list[i]);
  const float longitude = base::RecordLongitude(s.posit_list[i]);
  if (IsOffScreen(latitude, longitude)) {
    ui::BoxedNotice(s.bottom_row, kYellow,
                " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ");
  }
}

void NextStation() { StepStation(1); }
void PreviousStation() { StepStation(-1); }

void SelectUnderCursor() {
  State& s = station;
  const float tolerance = s.view_range * 0.0008f;
  const int count = static_cast<int>(std::fmin(s.posit_count, base::kPositCapacity));
  for (int i = count; i >= 0; --i) {
    const float latitude = base::RecordLatitude(s.posit_list[i]);
    const float longitude = base::RecordLongitude(s.posit_list[i]);
    if (std::fabs(latitude - s.cursor_lat) < tolerance && std::fabs(longitude - s.cursor_long) < tolerance) {
      s.found_index = static_cast<float>(i);
      if (i != static_cast<int>(s.hooked_index)) {
        base::Announce(base::StationEvent::kStationHooked, i);
      } else {
        // Released, the station stays in the panel as the cursor station.
        ReleaseHook();
        base::Announce(base::StationEvent::kCursorStation, i);
      }
      return;
    }
  }
  const int row = s.bottom_row - 3;
  auto& ega = host().ega;
  PrintAt(row, 1, "Nothing found...");
  ega.Box(0, RowTop(row), 128, RowTop(row + 1), kLightGreen);
  ReleaseHook();
  // The answer is read, then goes: left on the map's page it would come
  // back with the map long after, on another question.
  host().driver->Present();
  host().driver->Sleep(kNothingFoundShown_s);
  ega.FilledBox(0, RowTop(row), 128, RowTop(row + 1), ega.text_background());
}

void ShowHookAfterRedraw() {
  State& s = station;
  // The panel puts the cursor on the station; the cursor goes back to where
  // the redraw left it, which may be the station's new place on its way.
  const float cursor_lat = s.cursor_lat, cursor_long = s.cursor_long;
  base::Announce(base::StationEvent::kCursorStation, base::Index(s.hooked_index));
  s.cursor_lat = cursor_lat;
  s.cursor_long = cursor_long;
  UpdateCursor();
}

void ShowMapKey() {
  State& s = station;
  s.border_mode = 0;
  s.hierarchy_fill = 0;
  s.plot_mode = 0;
  s.df_plot_on = 0;
  s.one_symbol_on = 0;
  auto& ega = host().ega;
  if (s.page_flip_ok == 1 && ega.visible_page() != 1) {
    ega.SetPages(1, 1);
    s.screen_name = "MAP";
    return;
  }
  ChooseMap();
}

void ToggleTextRows() {
  State& s = station;
  base::SetRowGeometry(s.bottom_row != s.rows_43_ok ? s.rows_43_ok : 25);
  if (s.rows_43_ok != 43) return;
  // A new text mode starts on a clear screen (as a mode change does): the
  // notice never lands across the map or beside an earlier one.
  host().ega.Cls();
  PrintAt(15, 10, s.bottom_row == 43 ? "HIGH RESOLUTION 43 LINE MODE.  Hit any ZOLT command to continue..."
                                     : "LOW res 25 line mode.  Hit any ZOLT command to continue...");
  s.map_page_visible = base::kTrue;
}

void ShowFirstUseGuidance() {
  const State& s = station;
  auto& ega = host().ega;
  PrintAt(3, 51, "Move cursor to your  QTH with");
  PrintAt(4, 51, "(shift)arrows, NumLok off and");
  PrintAt(5, 51, "(ctrl) PgDn. Then press I & M");
  ega.Box(396, RowTop(3), 639, RowTop(6), kLightGreen);
  const int row = s.bottom_row - 6;
  PrintAt(row, 65, "Use F1 for HELP");
  ega.Box(508, RowTop(row), 639, RowTop(row + 1), kWhite);
}

}  // namespace zolt::map
