// The text geometry of the screen: 25 or 43 text rows over the graphics page.
#pragma once

namespace zolt::base {

// Switches the text geometry to 25 or 43 rows (43 only where the display
// has it): BottomRow, RowHeight and the text window follow.
void SetRowGeometry(int bottom_row);

// Pixel y of the top of 1-based text row r (row r spans RowTop(r) ..
// RowTop(r + 1) - 1).
int RowTop(int row);

}  // namespace zolt::base
