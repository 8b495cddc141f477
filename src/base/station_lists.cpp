// The station lists' operations over the fixed station tables.
#include "base/station_lists.h"

#include <algorithm>
#include <utility>

#include "base/number.h"
#include "base/state.h"
#include "base/station_events.h"

namespace zolt::base {

namespace {

using base::CountWithin;
using base::Index;

using base::Record80;
using base::Record120;

// Counts and indexes are kept as numbers; they are rounded on use and held
// inside the tables' bounds so that a bad value can never reach past them.

constexpr std::string_view kDefaultPosition = "@******/0000.00N/00000.00W/000/000";

// The record of a station just heard: the callsign (columns 1-10, cut or
// padded), the receipt stamp and `text`, written in place rather than
// joined into a new string: on a busy channel a station is added for most
// lines.
template <std::size_t N>
base::Record<N> StationRecord(std::string_view callsign, std::string_view text) {
  const std::string_view stamp = station.stamp_recv;
  const int stamp_end = 11 + static_cast<int>(stamp.size());
  base::Record<N> record;
  record.Put(1, 10, callsign);
  record.Put(11, static_cast<int>(stamp.size()), stamp);
  record.Put(stamp_end, static_cast<int>(text.size()), text);
  return record;
}

// An index that pointed at `removed` now points one lower when it was above
// it, and at nothing when it was the removed entry.
void FollowRemoval(float& index, int removed) {
  const int i = Index(index);
  if (i == removed) index = -1;
  else if (i > removed) index = static_cast<float>(i - 1);
}

// The station tables drop entry 1 by turning their ring: the entries that
// move are 2..kListSize for PositList and LatestList, 2..kAllTop-1 for AllList.
static_assert(base::StationTable<Record80, base::kStationBound + 1>::kRingLast == kListSize);
static_assert(base::StationTable<Record120, base::kStationBound + 1>::kRingLast == kAllTop - 1);

// Entries first+1..last of a table move down one place, entry `first`
// dropping out and entry `last` keeping its old value; one block move.
template <typename T, std::size_t Size>
void ShiftDown(std::array<T, Size>& table, int first, int last) {
  const int end = std::min(last, static_cast<int>(Size) - 1) + 1;
  if (first + 1 >= end) return;
  std::copy(table.begin() + first + 1, table.begin() + end, table.begin() + first);
}

// The entry a full PositList gives up: the oldest that is not an own live
// object ("+"). Dropped here, an own object would go on showing on every
// other station's screen, never sent killed; when every entry is one, the
// oldest.
int OldestDroppablePosit() {
  for (int i = 1; i < kListSize; ++i)
    if (station.posit_list[i].At(18) != '+') return i;
  return 1;
}

// Entry `index` goes to entry 1 and the entries before it one place up,
// with their transmit timers and marks.
void MoveToFront(int index) {
  auto& s = station;
  for (int i = index; i > 1; --i) {
    s.posit_list.Swap(i, i - 1);
    std::swap(s.next_xmit[i], s.next_xmit[i - 1]);
    std::swap(s.xmit_interval[i], s.xmit_interval[i - 1]);
    std::swap(s.special_mark[i], s.special_mark[i - 1]);
  }
}

// Removes a PositList entry when the list is full, the oldest that may go:
// the entries after it move down one place with their transmit timers and
// marks, and the stored indexes follow their entries. The drop itself turns
// the tables' rings, which drop entry 1.
void DropOldestPosit() {
  auto& s = station;
  const int dropped = OldestDroppablePosit();
  MoveToFront(dropped);
  s.posit_list.DropFirst();
  s.next_xmit.DropFirst();
  s.xmit_interval.DropFirst();
  s.special_mark.DropFirst();
  s.posit_count = kListSize - 1;
  FollowRemoval(s.tracking_index, dropped);
  FollowRemoval(s.alarm_index, dropped);
  FollowRemoval(s.hooked_index, dropped);
}

// Drops LatestList entry 1: entries 2..kListSize move down with their
// headers (outside DX mode) and their hourly counts.
void DropOldestLatest() {
  auto& s = station;
  const int last_hour = CountWithin(s.hour_index, base::kHourColumns - 1);
  s.latest_list.DropFirst();
  if (!base::On(s.dx_mode)) s.header_list.DropFirst();
  // Column 0 moves too: it counts until the first hourly tick.
  for (int h = 0; h <= last_hour; ++h) ShiftDown(s.heard_counts[h], 1, kListSize);
}

}  // namespace

int FindPosit(std::string_view callsign) {
  const int found = station.posit_list.Find(static_cast<std::size_t>(CountWithin(station.posit_count, base::kStationBound)), callsign);
  station.found_index = static_cast<float>(found);
  return found;
}

int FindLatest(std::string_view callsign) {
  const int found = station.latest_list.Find(static_cast<std::size_t>(CountWithin(station.latest_count, base::kStationBound)), callsign);
  station.latest_index = static_cast<float>(found);
  return found;
}

void AddLatest(std::string_view callsign) {
  auto& s = station;
  std::string_view text = "NEW";
  if (base::SameText(s.last_tag, "DX")) text = "DXcluster user";
  else base::SetText(s.last_tag, "Add:");
  int count = CountWithin(s.latest_count, kListSize) + 1;
  if (count >= kListSize) {
    DropOldestLatest();
    count = kListSize - 1;
  }
  s.latest_count = static_cast<float>(count);
  s.latest_index = static_cast<float>(count);
  s.latest_list[count] = StationRecord<Record120::kLength>(callsign, text);
  // In DX mode HeaderList holds the DX mail lines, not the stations' headers.
  if (!base::On(s.dx_mode)) s.header_list[count].Blank();
}

void AddPosit(std::string_view callsign) {
  auto& s = station;
  int count = CountWithin(s.posit_count, kListSize) + 1;
  base::SetText(s.last_tag, "Add:");
  if (count >= kListSize) {
    DropOldestPosit();
    count = kListSize - 1;
  }
  s.posit_count = static_cast<float>(count);
  s.found_index = static_cast<float>(count);
  s.posit_list[count] = StationRecord<Record80::kLength>(callsign, kDefaultPosition);
  s.next_xmit[count] = 0;
  s.xmit_interval[count] = 8;
}

void AppendAllList(const Record120& record) {
  auto& s = station;
  int count = CountWithin(s.all_count, kAllTop - 1) + 1;
  if (count >= kAllTop) {
    base::Announce(base::StationEvent::kAllListFull);
    s.all_list.DropFirst();
    count = kAllTop - 1;
  }
  s.all_count = static_cast<float>(count);
  s.all_list[count] = record;
}

char SsidSymbol(int found_index, int latest_index) {
  const auto& s = station;
  const bool found = found_index >= 0 && found_index <= base::kStationBound;
  const std::string_view call = found ? s.posit_list[found_index].Get(1, 10) : std::string_view{};
  const std::size_t dash = call.find('-');
  const int ssid = dash == std::string_view::npos ? 0 : static_cast<int>(base::Val(call.substr(dash + 1, 2)));
  char symbol = '/';
  if (ssid > 0 && ssid <= static_cast<int>(s.ssid_symbol_table.size())) symbol = s.ssid_symbol_table[ssid - 1];
  if (latest_index > 0 && latest_index <= base::kStationBound) {
    const auto& entry = s.latest_list[latest_index];
    if (entry.At(18) == '{' && entry.At(20) == '}') symbol = entry.At(19);
  }
  if (found_index == 0) symbol = s.posit_list[0].At(44);
  return symbol;
}

}  // namespace zolt::base
