// The symbol set: every station symbol (one printable character) as a small
// vector picture drawn at a screen point in the station colour, the glyph
// strings that letter and digit symbols are lettered with, the menus that
// pick a symbol by name, the banner of the just-one-symbol display and the
// page that shows every symbol in character order.
#pragma once

#include <string>

namespace zolt::map {

// Fills GlyphTable (start-up): digits 0-9, a plus cross (10), the letters
// A-J (11-20) and a diagonal cross (21), as pen strings.
void FillGlyphTable();

// Draws `symbol` at screen point (x, y) in `colour`. The course (degrees)
// turns the aircraft pictures. For the area symbol "l" the caller passes the
// screen x of the area corner as `speed`, its y as `course` and the colour
// code 10 x colour + area type.
void DrawSymbol(char symbol, float course, float speed, float x, float y, int colour);

// Flood fill from (x, y) with `colour`, bounded by pixels of `border`, held
// to the window left..right x top..bottom: a fill that reaches the window's
// edge has escaped its outline and is taken back. Leaves the current point
// at (x, y).
void FillWithin(int x, int y, int colour, int border, int left, int top, int right, int bottom);

// The chain of one-key symbol menus. The chosen character is written to
// `result`; nothing chosen leaves it unchanged.
void SymbolMenu(std::string& result);

// J on the map: pick a symbol and show the map with just the stations of that
// symbol (or, for "L", the stations heard within 2 hours). Nothing chosen
// changes nothing.
void JustOneSymbolCommand();

// The banner of the just-one-symbol display on row 1 (drawn after the map).
void JustOneSymbolBanner();

// The test page of every symbol in character order, on display page 0.
void SymbolOrderPage();

}  // namespace zolt::map
