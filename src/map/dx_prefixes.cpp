// The prefix table's names over the map.
#include "map/dx_prefixes.h"

#include <string>
#include <string_view>

#include "base/file_lines.h"
#include "base/state.h"
#include "decode/dx_cluster.h"
#include "map/projection.h"
#include "platform/host.h"

namespace zolt::map {

using platform::PrintInRow;

// Lines are projected and printed as they are read, so no table is kept, and the end entry stops
// the reading.
void DXall() {
  auto& s = station;
  s.trace_text = "In DXall";
  const float bottom = 349 * map::VerticalFactor();
  const int row_height = s.row_height;
  base::ReadLines("DXcalls.dat", [&](const std::string& line) {
    const std::string_view name = decode::PrefixName(line);
    if (name == decode::kPrefixEnd) return false;
    const base::State::DxPrefix entry = decode::ReadPrefixRecord(line);
    const float x = map::ProjectX(entry.longitude);
    const float y = map::ProjectY(entry.latitude);
    if (y > static_cast<float>(row_height) && y < bottom && x > 8 && x < 616) {
      // Columns are 8 pixels wide and the name is cut near pixel 616. At x = 600 it starts in
      // column 78 with room for 2 characters; from x = 609 room is 0 and the name is empty.
      const int room = static_cast<int>((616 - x) / 8);
      PrintInRow(static_cast<int>(y) / row_height, static_cast<int>(x) / 8 + 3, name.substr(0, room));
    }
    return true;
  });
  s.error_code = 0;
  if (platform::host().driver) platform::host().driver->Present();
}

}  // namespace zolt::map
