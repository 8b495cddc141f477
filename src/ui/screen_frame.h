// The frame of a full-screen page and text on its coloured bands.
#pragma once

#include <string_view>

namespace zolt::ui {

// Text printed over a coloured band keeps the band behind its letters.
void PrintOnBand(int row, int column, std::string_view text, int band_colour);
// The frame every full-screen list shares: page 0 cleared, ScreenName set,
// the title band, and on 43 rows a box around the list area; the text rows
// are printed by each screen.
void DrawFrame(std::string_view screen_name, int colour);

}  // namespace zolt::ui
