// The text geometry of the screen: 25 or 43 text rows over the graphics page.
#pragma once

namespace zolt::base {

// Switches the text geometry to 25 or 43 rows (43 only where the display
// has it): BottomRow, RowHeight and the text window follow.
void SetRowGeometry(int bottom_row);

}  // namespace zolt::base
