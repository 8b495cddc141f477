// The one projection from latitude and longitude to screen pixels, the
// redraw that paints the current map slot and its decorations, the map
// cursor with its readout, and the map keys that move the cursor, zoom and
// recentre.
//
// Design: Redraw sets the projection of the view (station.pixels_per_degree,
// x_scale, vertical_ppd); ProjectX/ProjectY and every plot read those. The
// view itself (view_lat, view_long, view_range) is changed by the keys and
// takes effect at the next ChooseMap.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zolt::map {

// Screen geometry of the display mode: the vertical screen factor (1 at
// 640 x 350, 4/7 at 640 x 200) and the half height (175 or 100).
float VerticalFactor();
float HalfHeight();

// A screen coordinate as a pixel: rounded, and kept within a band around
// the page so that a far-off point (or a broken map value) stays off the
// page without overflowing an int; NaN lands off the page.
int Pixel(float coordinate);

// Screen x of a longitude (west positive) and y of a latitude, for the
// projection of the last redraw.
float ProjectX(float longitude);
float ProjectY(float latitude);

// Paints the current slot and its decorations (called by ShowMap).
void Redraw();

// Writes a map text ending just left of (x, y); a text starting "$" carries a
// symbol character and a hexadecimal colour digit drawn at (x, y) first.
void DrawLabel(float x, float y, std::string_view text, int row_offset);

// The first text cell (1-based row and column) of a map text of `length`
// characters that DrawLabel writes at (x, y), or nothing when the text would
// not fit on the map there.
struct TextCell {
  int row = 0, column = 0;
};
std::optional<TextCell> LabelCell(float x, float y, std::size_t length, int row_offset);

// The slot's labels that show at the present range (Redraw step, and the
// FEATURES Labels code).
void DrawSlotLabels();

// Moves the cursor mark and refreshes the readout (deferred while keys come
// faster than every 0.15 s).
void UpdateCursor();
// The key loop's check: the deferred readout once the keys have paused.
void RefreshPendingReadout();
// The pause in the keys after which a waiting readout is shown.
constexpr float kReadoutPause_s = 0.1f;

// ---- Map keys ----
// Cursor steps in vertical pixels of the present scale (arrows 5, digits 20):
// positive north and west.
void MoveCursor(int north_steps, int west_steps);
// The steps MoveCursor takes to bring the cursor nearest to a page pixel
// (a mouse click on the map); none for the pixel the cursor is on.
struct CursorSteps {
  int north = 0, west = 0;
};
CursorSteps StepsToPixel(int x, int y);
void CursorUp();
void CursorDown();
void CursorWest();
void CursorEast();
void CursorFarUp();
void CursorFarDown();
void CursorFarWest();
void CursorFarEast();
// Esc: the cursor back to the centre.
void CursorToCentre();
// The view centre moves to the cursor; ChooseMap.
void Recentre();
// PgUp x2, PgDn x0.5, Ctrl-PgUp x8, Ctrl-PgDn x0.125, Home x1: range times
// factor, then recentre.
void ZoomAndRecentre(float factor);
// End: the home view; ChooseMap.
void HomeView();
// + / -: the next / previous station of PositList as the cursor station,
// with the off-screen note when it lies outside the view.
void StepStation(int direction);
void NextStation();
void PreviousStation();
// Whether a position lies outside the present view (the off-screen test).
bool IsOffScreen(float latitude, float longitude);
// Enter on the map: hook or release the station under the cursor.
void SelectUnderCursor();
// A redraw keeps the hook: the hooked station's ring and panel come back,
// and the cursor stays where the redraw put it.
void ShowHookAfterRedraw();
// Space: leave the special displays and show the map.
void ShowMapKey();
// F7: 25 <-> 43 text rows where the display has them.
void ToggleTextRows();

// The first-use guidance shown while the own position is not set.
void ShowFirstUseGuidance();

}  // namespace zolt::map
