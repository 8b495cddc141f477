// The text geometry of the screen: 25 or 43 text rows over the graphics page.
#include "base/screen_geometry.h"

#include "base/state.h"
#include "platform/host.h"

namespace zolt::base {

void SetRowGeometry(int bottom_row) {
  auto& ega = platform::host().ega;
  const bool rows_43 = bottom_row == 43 && station.rows_43_ok == 43 && ega.mode() == platform::DisplayMode::kEga;
  station.bottom_row = rows_43 ? 43 : 25;
  ega.SetTextRows(station.bottom_row);
  station.row_height = ega.row_height();
}

int RowTop(int row) { return (row - 1) * station.row_height; }

}  // namespace zolt::base
