// The hooked station, its panel and its commands; see hooked_station.h.
#include "screens/hooked_station.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "decode/weather.h"
#include "link/serial_link.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "platform/host.h"
#include "screens/list_screens.h"
#include "screens/objects.h"
#include "screens/weather_pages.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using base::CountWithin;
using base::Index;
using base::State;
using platform::host;
using platform::PrintInRow;
using namespace platform::colour;

constexpr int kRingRadius = 20;
constexpr int kFirstEntryRow = 6;
constexpr int kLastEntryRow = 22;
constexpr int kHeardHoursShown = 10;
constexpr float kNewInterval_s = 8;
constexpr float kRefusalWait_s = 3;

int PositCount() { return CountWithin(station.posit_count, base::kPositCapacity); }
bool IsEntry(int index) { return index >= 0 && index <= PositCount(); }

// The kind character of a record: "+" own transmitted, "*" object, "_"
// killed own object.
char Kind(int index) { return station.posit_list[index].At(18); }

// Makes entry `index` due for transmission at once.
void DueNow(int index) {
  State& s = station;
  s.xmit_interval[index] = kNewInterval_s;
  s.next_xmit[index] = base::Now();
}

// ---- The panel ----

int RingColour(int index) {
  if (station.posit_list[index].At(44) == '_') return kLightBlue;
  return index == Index(station.hooked_index) ? kYellow : kLightGreen;
}

// The ring around the cursor station, the previous one drawn over.
void DrawRing(int colour) {
  State& s = station;
  auto& ega = host().ega;
  ega.Circle(s.ring_x, s.ring_y, kRingRadius, kBlack);
  s.ring_x = s.cursor_mark_x;
  s.ring_y = s.cursor_mark_y;
  ega.Circle(s.ring_x, s.ring_y, kRingRadius, colour);
}

// The cursor goes to the station, or to the map centre when the station has
// no position.
void CursorToStation(int index) {
  State& s = station;
  const float latitude = base::RecordLatitude(s.posit_list[index]);
  const float longitude = base::RecordLongitude(s.posit_list[index]);
  const bool placed = latitude != 0 || longitude != 0;
  s.cursor_lat = placed ? latitude : s.view_lat;
  s.cursor_long = placed ? longitude : s.view_long;
  if (s.screen_name == "MAP") map::UpdateCursor();
}

// The hourly counts of the newest ten hours: two digits and a blank, or
// " . " for none.
std::string HeardHours(int latest) {
  const State& s = station;
  std::string text = " Heard: ";
  const int newest = CountWithin(s.hour_index, base::kHourColumns - 1);
  for (int column = newest; column >= std::max(1, newest - (kHeardHoursShown - 1)); --column) {
    const int count = s.heard_counts[column][latest];
    text += count == 0 ? " . " : base::ZeroPad(count % 100, 2) + " ";
  }
  return text;
}

// The header from its ">" (the path the station was heard by) and the
// hourly counts, on the panel's first row.
void ShowHeardDetails(int row, int latest) {
  const State& s = station;
  if (latest <= 0) {
    PrintInRow(row, 18, std::string(24, ' '));
    PrintInRow(row, 42, std::string(38, ' '));
    return;
  }
  if (!base::On(s.dx_mode)) {
    const auto& header = s.header_list[latest];
    const size_t at = header.view().find('>');
    PrintInRow(row, 18, at == std::string_view::npos ? std::string(24, ' ') : base::Fit(header.view().substr(at), 24));
    PrintInRow(row, 8, header.Get(1, 1));
  }
  PrintInRow(row, 42, base::Fit(HeardHours(latest), 38));
}

}  // namespace

void ShowHooked(int index) {
  State& s = station;
  if (!IsEntry(index)) return;
  const auto& record = s.posit_list[index];
  const bool hooked = index == Index(s.hooked_index);
  const int colour = RingColour(index);
  const int top = s.bottom_row - 3;
  // 1-3.
  CursorToStation(index);
  PrintInRow(top, 1, hooked ? " Hooked " : " Cursr@ ");
  if (s.screen_name == "MAP") DrawRing(colour);
  // 4-5.
  PrintInRow(top, 9, std::string(record.Get(1, 9)) + std::string(24, ' '));
  PrintInRow(top + 1, 1, " Pos:" + base::Fit(record.From(18), 75));
  // 6-7.
  const int latest = base::FindLatest(record.Get(1, 10));
  const std::string beacon =
      latest >= 0 ? " Bcn:" + base::Fit(s.latest_list[latest].Get(18, 74), 75) : std::string(80, ' ');
  PrintInRow(top + 2, 1, beacon);
  // 8-9.
  ShowHeardDetails(top, latest);
  ui::FrameRows(top, top + 2, colour);
  // 10.
  if (hooked) {
    ui::BoxedNotice(s.bottom_row, kYellow,
                     " HOOKED CMDS:  All-beacons,  Delete,  Move with cursr & INS,  ENTER to unhook ");
  } else {
    PrintInRow(s.bottom_row, 1, std::string(80, ' '));
  }
  host().driver->Present();
}

void ShowHeardOnly(int latest) {
  State& s = station;
  if (latest < 0 || latest > CountWithin(s.latest_count, base::kLatestCapacity)) return;
  const int top = s.bottom_row - 3;
  PrintInRow(top, 1, base::Fit(" CALL:  " + std::string(base::RTrim(s.latest_list[latest].Get(1, 9))), 17));
  PrintInRow(top + 2, 1, " Bcn:" + base::Fit(s.latest_list[latest].Get(18, 74), 75));
  ShowHeardDetails(top, latest);
  host().driver->Present();
}

void HookStation(int index) {
  station.hooked_index = static_cast<float>(index);
  ShowHooked(index);
}

void ShowStation(int index) {
  State& s = station;
  if (!IsEntry(index)) return;
  const float latitude = base::RecordLatitude(s.posit_list[index]);
  const float longitude = base::RecordLongitude(s.posit_list[index]);
  if (latitude != 0 && longitude != 0) {
    s.cursor_lat = latitude;
    s.cursor_long = longitude;
  }
  if (s.last_key != "G") {
    s.view_lat = s.cursor_lat;
    s.view_long = s.cursor_long;
    map::ChooseMap();
  }
  ShowHooked(index);
}

float RangeForSymbol(char symbol, float range) {
  float lower = 8, upper = 64;
  if (symbol == 'c') lower = upper = 1024;
  if (symbol == 'i') lower = 512, upper = 1024;
  if (symbol == 'q') lower = 128, upper = 512;
  return std::clamp(range, lower, upper);
}

// ---- L-LIST ----

void LatestCommands() {
  State& s = station;
  const int latest = Index(s.latest_index);
  if (latest < 0 || latest > CountWithin(s.latest_count, base::kLatestCapacity)) return;
  const std::string call(s.latest_list[latest].Get(1, 10));
  if (const int found = base::FindPosit(call); found >= 0) ShowHooked(found);
  const std::string answer = ui::MenuPrompt("L-LIST HOOKED COMMANDS:   Show,  All beacons,  Create posit,  Delete");
  if (answer == "D" && latest > 0) {
    DeleteLatestEntry(latest);
    return;
  }
  const int found = base::FindPosit(call);
  if (answer == "S" && found >= 0) {
    ShowStation(found);
  } else if (answer == "A") {
    ShowOnlyFromStation();
    PrintInRow(s.bottom_row, 1, std::string(80, ' '));
  } else if (answer == "C" && found < 0) {
    // A station heard without a position gets the default one, hooked so
    // that the cursor and Ins can place it.
    base::AddPosit(call);
    const int added = Index(s.found_index);
    map::ChooseMap();
    HookStation(added);
  } else if (answer == "C") {
    ShowStation(found);
  } else {
    PrintInRow(s.bottom_row, 1, std::string(80, ' '));
  }
}

// ---- CMDS ----

namespace {

// The POSITS screen row of entry `index`, or 0 when it is not on the page.
int PositsRowOf(int index) {
  const int row = index - Index(station.posit_page) + kFirstEntryRow;
  return row >= kFirstEntryRow && row <= kLastEntryRow ? row : 0;
}

// After a deletion the rows from the deleted entry to the page end move up.
void ReprintPositsFrom(int index) {
  const int page = Index(station.posit_page);
  const int last = std::min(PositCount(), page + 16);
  for (int i = index; i <= last + 1; ++i) {
    const int row = PositsRowOf(i);
    if (row == 0) break;
    PrintInRow(row, 1, i <= PositCount() ? PositRow(i) : std::string(80, ' '));
  }
}

void ToggleMark(int index) {
  State& s = station;
  s.special_mark[index] = base::On(s.special_mark[index]) ? base::kFalse : base::kTrue;
}

void ToggleTracking(int index) {
  State& s = station;
  s.tracking_index = Index(s.tracking_index) == index ? -1.0f : static_cast<float>(index);
}

void ToggleAlarm(int index) {
  State& s = station;
  if (Index(s.alarm_index) == index) {
    s.alarm_index = -1;
    s.alarm_raised = 0;
  } else {
    s.alarm_index = static_cast<float>(index);
  }
}

// The one-letter commands that change the entry in place; returns false for
// an answer that is none of them. The own station (entry 0) is no object:
// its kind character starts the own report and stays.
bool ChangeEntry(const std::string& answer, int index) {
  State& s = station;
  auto&& record = s.posit_list[index];
  const bool kind_change = answer == "Q" || answer == "K" || answer == "U";
  if (kind_change && index == 0) return true;
  if (answer == "Q") {
    if (Kind(index) == '+') record.SetAt(18, '*');
  } else if (answer == "K") {
    if (Kind(index) == '+') {
      record.SetAt(18, '_');
      DueNow(index);
    }
  } else if (answer == "#") {
    ToggleMark(index);
  } else if (answer == "U") {
    record.SetAt(18, '+');
    if (base::On(s.uplinks_on)) DueNow(index);
  } else if (answer == "T") {
    ToggleTracking(index);
  } else if (answer == "A") {
    ToggleAlarm(index);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void PositCommands(int index) {
  State& s = station;
  if (!IsEntry(index) || base::On(s.selected_types_shown)) return;
  s.found_index = static_cast<float>(index);
  ShowHooked(index);
  const std::string answer =
      ui::MenuPrompt("CMDS: Alarm, Change, Delete, Kill, Move, QuitUP, Show, Track, UPlink, #Mark");
  if (answer == "C" || answer == "M") {
    map::ChooseMap();
    HookStation(index);
    return;
  }
  if (answer == "S") {
    s.view_range = RangeForSymbol(s.posit_list[index].At(44), s.view_range);
    ShowStation(index);
    return;
  }
  const int row = PositsRowOf(index);
  if (answer == "D" && index > 0) {
    // The cursor stays on its row: after a deletion it shows the next
    // entry, after a refusal the same one.
    if (DeleteStation(index) && row != 0) ReprintPositsFrom(index);
    if (row != 0) MoveListCursor(-1);
  } else {
    ChangeEntry(answer, index);
  }
  PrintInRow(s.bottom_row, 1, std::string(80, ' '));
  if (row == 0) {
    ShowPosits();
    return;
  }
  // The row shows the entry's flags as the POSITS screen does.
  if (IsEntry(index)) PrintInRow(row, 10, FlagCharacter(index) + std::string(s.posit_list[index].Get(11, 70)));
  MoveListCursor(1);
}

// ---- Deletion ----

bool DeleteStation(int index) {
  State& s = station;
  const int count = PositCount();
  if (index < 1 || index > count) return false;
  // An own live object is killed, never deleted, whatever its place.
  if (Kind(index) == '+') {
    ui::PromptBox();
    PrintInRow(ui::PromptRow(), 2, "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!");
    ui::FrameRow(ui::PromptRow(), kLightRed);
    host().speaker->Beep();
    host().driver->Present();
    link::Pause(kRefusalWait_s);
    return false;
  }
  for (int i = index; i < count; ++i) {
    s.posit_list[i] = s.posit_list[i + 1];
    s.xmit_interval[i] = s.xmit_interval[i + 1];
    s.next_xmit[i] = s.next_xmit[i + 1];
    s.special_mark[i] = s.special_mark[i + 1];
  }
  // The freed slot starts blank, so that nothing of the old entry comes back.
  s.posit_list[count].Blank();
  s.special_mark[count] = 0;
  s.posit_count = static_cast<float>(count - 1);
  for (float* followed : {&s.tracking_index, &s.alarm_index}) {
    const int i = Index(*followed);
    if (i == index) *followed = -1;
    if (i > index) *followed = static_cast<float>(i - 1);
  }
  // A GPS fix waiting for the deleted entry has nowhere to go.
  const int deferred = Index(s.deferred_index);
  if (deferred == index) s.deferred_index = -1;
  if (deferred > index) s.deferred_index = deferred - 1 == 0 ? -1.0f : static_cast<float>(deferred - 1);
  s.hooked_index = -1;
  return true;
}

// ---- Weather stations ----

void NextWxStation() {
  State& s = station;
  s.hooked_index = -1;
  for (int i = std::max(0, Index(s.wx_scan_index) + 1); i <= PositCount(); ++i) {
    if (s.posit_list[i].At(44) != '_') continue;
    s.wx_scan_index = static_cast<float>(i);
    ShowWx(i);
    ShowHooked(i);
    return;
  }
  s.wx_scan_index = -1;
  PrintInRow(1, 17, std::string(34, ' '));
}

// ---- Map keys ----

void GoToTrackedKey() {
  State& s = station;
  const int tracked = Index(s.tracking_index);
  const int index = IsEntry(tracked) ? tracked : 0;
  if (s.screen_name == "MAP") {
    ShowStation(index);
    return;
  }
  // Off the map the map is drawn around the station at a close range.
  s.view_range = std::min(s.view_range, 32.0f);
  s.last_key = "S";
  ShowStation(index);
}

bool DeleteHookedKey() {
  const int hooked = Index(station.hooked_index);
  if (hooked < 0) return false;
  DeleteStation(hooked);
  map::ChooseMap();
  return true;
}

void InsertKey() {
  State& s = station;
  if (Index(s.hooked_index) < 0) return;
  s.found_index = s.hooked_index;
  MoveStation(Index(s.hooked_index));
}

}  // namespace zolt::screens
