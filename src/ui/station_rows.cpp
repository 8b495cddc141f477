// The status row and the list line of a record just stored.
#include "ui/station_rows.h"

#include <algorithm>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::ui {
namespace {

using base::CountWithin;
using base::Index;
using platform::PrintAt;

}  // namespace

void ShowStatus(int column, std::string_view text) {
  const auto& s = station;
  if (base::RoundHalfAway(s.hooked_index) >= 0 || base::SameText(s.screen_name, "VIEW")) return;
  const std::string_view shown = text.substr(0, static_cast<std::size_t>(std::max(0, 80 - column)));
  if (column <= 2) {
    PrintAt(s.bottom_row, column, shown);
    return;
  }
  // From column 3 on the text stands alone on a blank row: the row is drawn
  // once, each cell with its final character.
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(column - 1), shown.size(), shown);
  PrintAt(s.bottom_row, 1, row);
}

void RefreshListLine(std::string_view record, std::string_view kind, int first_index) {
  auto& s = station;
  const bool beacon = base::SameText(kind, " Bcn");
  const int colour = beacon ? 10 : 11;
  int index = -1;
  if (beacon && base::SameText(s.screen_name, "LSL")) index = Index(s.latest_index);
  if (!beacon && base::SameText(s.screen_name, "POSITS")) index = Index(s.found_index);

  if (index >= 0) {
    const int row = index - first_index + 6;
    const int message_rows = CountWithin(s.traffic_count, base::kTrafficBound) + CountWithin(s.out_msg_count, base::kOutMsgBound);
    if (row > 0 && row < 23 && row < 24 - message_rows) {
      // A POSITS row keeps its flag character in column 10.
      if (beacon) {
        PrintAt(row, 1, record.substr(0, 80));
      } else {
        PrintAt(row, 1, record.substr(0, 9));
        if (record.size() > 10) PrintAt(row, 11, record.substr(10, 70));
      }
    }
    return;
  }
  if (!base::SameText(s.screen_name, "VIEW")) {
    // Printed in pieces, each going on from where the last one ended.
    PrintAt(s.bottom_row - 1, 1, kind);
    auto& ega = platform::host().ega;
    ega.Print(":");
    ega.Print(record.substr(0, 74));
  }
  ui::FrameRow(s.bottom_row - 1, colour);
}

}  // namespace zolt::ui
