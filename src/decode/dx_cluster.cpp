// DX cluster spots, mail, users and call-prefix locations; see dx_cluster.h.
//
// A spot line, columns of its information field: "DX de " at 1-6, the
// frequency from 18 (its leading digits at 17-19 select the band, its
// decimal point at 20, 22 or 23), the DX callsign at 27-36, the comment from
// 40 ("IOTA", or a 4-character grid square followed by a blank).
// State changes: ByCall writes DxUser, AllList (new spots), NewPosit and
// PositPending; StoreDxMail and SortDxMail write the DX mail lines of
// HeaderList with DxMailCount and DxMailTime; the prefix table is loaded
// once by the first lookup.
#include "decode/dx_cluster.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/file_lines.h"
#include "base/line_columns.h"
#include "base/number.h"
#include "base/position_text.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/station_lists.h"
#include "base/time_of_day.h"
#include "decode/message_reception.h"
#include "nav/grid.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::decode {

using base::Col;
using base::Fit;
using base::Mid;
using base::MidFrom;

namespace {

using platform::PrintInRow;
using namespace platform::colour;

constexpr std::string_view kPrefixFile = "dxcalls.dat";
// Spots are printed only while the ALL list has room below this count.
constexpr int kAllPrintLimit = 79;
// Rows of the ALL screen a spot may be printed on; others go to this row.
constexpr int kLastListRow = 22;
constexpr int kSpotNoticeRow = 23;
// The ALL screen's entries start at this row.
constexpr int kFirstAllRow = 6;

// Column of the first `text` at or after column `from`, 0 when none.
int InstrText(std::string_view line, int from, std::string_view text) {
  if (from < 1) from = 1;
  if (from > static_cast<int>(line.size())) return 0;
  const std::size_t at = line.find(text, static_cast<std::size_t>(from - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The text from `from` up to the next blank (or the end).
std::string_view WordAt(std::string_view text, int from) {
  const int blank = base::Instr(text, from, ' ');
  return blank == 0 ? MidFrom(text, from) : Mid(text, from, blank - from);
}

int DxMailCount() { return base::CountWithin(station.dx_mail_count, base::kListSize - 1); }

// ---- The prefix table ----

}  // namespace

// One record: the name's first 3 characters, latitude, longitude, the
// numbers rounded to whole degrees. Numbers beyond a 16-bit integer read as
// 0 (no position).
base::State::DxPrefix ReadPrefixRecord(const std::string& line) {
  base::State::DxPrefix entry;
  const int first_comma = base::Instr(line, 1, ',');
  const int second_comma = first_comma > 0 ? base::Instr(line, first_comma + 1, ',') : 0;
  entry.prefix.Assign(first_comma > 0 ? Mid(line, 1, first_comma - 1) : std::string_view(line));
  const auto whole_degrees = [](std::string_view field) -> int16_t {
    const double value = base::Val(field);
    return value >= -32768 && value <= 32767 ? static_cast<int16_t>(base::RoundHalfEven(value)) : 0;
  };
  if (first_comma > 0)
    entry.latitude = whole_degrees(Mid(line, first_comma + 1, second_comma - first_comma - 1));
  if (second_comma > 0) entry.longitude = whole_degrees(MidFrom(line, second_comma + 1));
  return entry;
}

std::string_view PrefixName(const std::string& line) {
  const int comma = base::Instr(line, 1, ',');
  return base::Trim(comma > 0 ? Mid(line, 1, comma - 1) : std::string_view(line));
}

namespace {

// True when a record has its three fields and a place in whole degrees
// that lies on the globe.
bool IsPrefixRecord(const std::string& line) {
  const int first_comma = base::Instr(line, 1, ',');
  const int second_comma = first_comma > 0 ? base::Instr(line, first_comma + 1, ',') : 0;
  if (second_comma == 0) return false;
  const std::string_view latitude = Mid(line, first_comma + 1, second_comma - first_comma - 1);
  const std::string_view longitude = MidFrom(line, second_comma + 1);
  return base::IsNumberText(latitude) && base::IsNumberText(longitude) &&
         std::abs(base::Val(latitude)) <= 90 && std::abs(base::Val(longitude)) <= 180;
}

// Reads "dxcalls.dat" into entries 1.. up to its "END" record. A missing
// file is reported by the error handler; a file with more records than the
// table keeps the first ones and says so on the status row. Every fault of
// the file is told on standard error too: the status row is soon written
// over.
void LoadPrefixTable() {
  auto& s = station;
  s.dx_prefixes_read = base::kTrue;
  s.dx_prefix_count = 0;
  int count = 0;
  int line_number = 0;
  bool overflow = false;
  bool ended = false;
  base::DamagedLines damaged;
  s.error_code = 0;
  const int error = base::ReadDataFile(kPrefixFile, [&](const std::string& line) {
    if (count == base::State::kDxPrefixBound) {
      overflow = true;
      return false;
    }
    ++line_number;
    if (!IsPrefixRecord(line)) damaged.Note(line_number);
    s.dx_prefix_table[++count] = ReadPrefixRecord(line);
    ended = s.dx_prefix_table[count].prefix.Get(1, 3) == kPrefixEnd;
    return !ended;
  });
  s.error_code = 0;
  s.dx_prefix_count = static_cast<float>(count);
  damaged.Tell(kPrefixFile, "NAME,LATITUDE,LONGITUDE in whole degrees");
  if (overflow) {
    ui::BoxedNotice(s.bottom_row, kLightRed,
                     " dxcalls.dat holds more than 450 records: the rest are not read ");
    base::TellDataFileFault(kPrefixFile, "holds more than 450 records: the rest are not read");
  } else if (error == 0 && !ended) {
    base::TellDataFileFault(kPrefixFile, "ends without its END record: it may have been cut short");
  }
}

// A whole degree of jitter or two, so that the stations of one country do
// not fall on one point; the result stays a valid position.
std::string JitteredPosition(int latitude, int longitude) {
  const float lat = std::clamp(static_cast<float>(latitude + base::Int(base::Rnd() * 5 - 2)), -89.0f, 89.0f);
  base::Randomize(static_cast<uint32_t>(base::Now() * 100));
  const float lon =
      std::clamp(static_cast<float>(longitude + base::Int(base::Rnd() * 7 - 3)), -179.0f, 179.0f);
  const base::PositionText text = base::FormatPosition(lat, lon);
  std::string position = "/" + text.latitude + "/" + text.longitude;
  for (const int column : {6, 7, 8, 16, 17, 18}) position[column - 1] = ' ';
  return position;
}

// ---- Spots ----

bool IsSpotKind(std::string_view kind) {
  return kind == "DX de " || kind == "To ALL" || kind == "To LOC" || kind == "WX de " || kind == "WWV de";
}

bool PassesBandFilter(std::string_view spot) {
  const double band = base::Val(Mid(spot, 17, 3));
  const int filter = base::Index(station.dx_band);
  return filter == 0 || (filter == 1 && band < 30) || (filter == 2 && band > 26);
}

bool InAllList(std::string_view spot) {
  const auto& s = station;
  for (int i = base::CountWithin(s.all_count, base::kAllCapacity); i >= 1; --i)
    if (s.all_list[i].Trimmed() == spot) return true;
  return false;
}

// A passing spot on its row of the ALL screen (the row after the last one
// shown), or else on row 23, the status band, framed in light red.
void PrintSpot(std::string_view spot) {
  const auto& s = station;
  const int count = base::CountWithin(s.all_count, base::kAllCapacity);
  if (count >= kAllPrintLimit) return;
  int row = 0;
  if (s.screen_name == "ALL") row = kFirstAllRow + count + 1 - base::Index(s.all_page);
  if (row < 1 || row > kLastListRow) {
    row = kSpotNoticeRow;
    ui::FrameRow(row, kLightRed);
  }
  PrintInRow(row, 1, Fit(spot, platform::Ega::kColumns));
}

// The kilohertz of a spot: every digit before the decimal point at
// column `point`, however many there are (1296200 and 10368100 reach to the
// left of column 17).
std::string_view SpotKilohertz(std::string_view spot, int point) {
  int first = point;
  while (first > 1 && base::IsOneOf(Col(spot, first - 1), "0123456789")) --first;
  return Mid(spot, first, point - first);
}

// The Morse announcement: the DX callsign, and with CwFreqOn " AT" and the
// frequency in kilohertz without its decimal point.
std::string SpotMorse(std::string_view spot) {
  std::string text(Mid(spot, 27, 6));
  if (!base::On(station.cw_freq_on)) return text;
  const int point = base::Instr(spot, 18, '.');
  text += " AT";
  if (point == 22 || point == 23) text += " " + std::string(SpotKilohertz(spot, point));
  if (point == 20) text += std::string(Mid(spot, 17, 3)) + "R" + std::string(Mid(spot, 21, 3));
  return text;
}

struct SpotPlace {
  std::string position;
  char symbol = 'c';
};

// Steps 7 and 8 of a spot: an island reference, a grid square in the
// comment, or the prefix table.
SpotPlace PlaceSpot(std::string_view spot, const std::string& dx_call) {
  SpotPlace place;
  if (base::Upper(Mid(spot, 40, 4)) == "IOTA") {
    place.symbol = 'i';
  } else if (base::Instr(spot, 40, ' ') == 44) {
    std::string square = "[" + std::string(Mid(spot, 40, 4)) + "] /";
    const nav::GridSquare grid = nav::ParseGdSq(square, 0, dx_call);
    if (!grid.position.empty()) {
      place.position = grid.position;
      place.symbol = grid.symbol_comment[0];
    }
  }
  if (place.position.empty()) place.position = DxPrefixLookup(DxPrefixKey(Mid(spot, 27, 10)));
  return place;
}

void LeavePosit(const std::string& callsign, std::string_view marker, const std::string& position,
                std::string_view symbol_comment) {
  auto& s = station;
  s.new_posit.Assign(callsign + s.stamp_recv + std::string(marker) + position.substr(1) +
                     std::string(symbol_comment));
  s.posit_pending = base::kTrue;
  if (s.screen_name == "ALL") base::Announce(base::StationEvent::kAllScreenOutdated);
}

// The station a placed spot or user goes to: its own entry, or a new one.
void FindOrAdd(const std::string& callsign) {
  if (base::FindPosit(callsign) < 0) base::AddPosit(callsign);
}

// Step 6: a user's location line ("Locati"), once per user line.
void PlaceUser(std::string_view info) {
  auto& s = station;
  if (s.dx_user == "xxxx") return;
  const int b1 = base::Instr(info, 19, ' ');
  const int b2 = b1 > 0 ? base::Instr(info, b1 + 7, ' ') : 0;
  if (b1 == 0) return;
  const std::string latitude = Fit(std::string(Mid(info, 16, 2)) + std::string(Mid(info, 19, 2)), 4) + ".  " +
                               Fit(Mid(info, b1 + 1, 1), 1);
  const std::string longitude =
      Fit(std::string(Mid(info, b1 + 3, 3)) + std::string(Mid(info, b1 + 7, 2)), 5) + ".  " +
      Fit(b2 > 0 ? Mid(info, b2 + 1, 1) : std::string_view{}, 1);
  const std::string user = Fit(s.dx_user, 10);
  s.dx_user = "xxxx";
  FindOrAdd(user);
  LeavePosit(user, "*DXbase/", "/" + latitude + "/" + longitude, "? From Cluster Database");
}

// Step 7: spots and announcements.
void TakeSpot(std::string_view info, std::string_view path) {
  auto& s = station;
  s.beacon_pending = base::kFalse;
  const std::string spot(base::RTrim(Mid(info, 1, 75)));
  const std::string user = Fit(Mid(path, 1, 10), 10);
  if (base::FindLatest(user) < 0) {
    s.last_tag = "DX";
    base::AddLatest(user);
  }
  if (InAllList(spot) || Mid(spot, 1, 6) != "DX de ") return;
  const std::string dx_call = Fit(Mid(spot, 27, 10), 10);
  // A spot without a DX callsign is listed, but there is no station to place.
  const bool passes = PassesBandFilter(spot);
  if (passes) PrintSpot(spot);
  if (!passes || base::Trim(dx_call).empty()) {
    base::AppendAllList(base::Record120(spot));
    return;
  }
  FindOrAdd(dx_call);
  const int dx_index = base::Index(s.found_index);
  const SpotPlace place = PlaceSpot(spot, dx_call);
  if (base::On(s.cw_enabled)) base::AnnounceInMorse(SpotMorse(spot));
  // Listed before the position is left, so that the ALL screen redrawn for
  // it shows the spot.
  base::AppendAllList(base::Record120(spot));
  if (!place.position.empty()) {
    s.found_index = static_cast<float>(dx_index);
    LeavePosit(dx_call, "*ByCall/", place.position,
               std::string(1, place.symbol) + std::string(Mid(spot, 40, 36)));
  }
}

}  // namespace

bool StoreDxMail(const std::string& line, int colon) {
  auto& s = station;
  // 1.
  if (Col(line, colon + 37) != '-' || !base::On(s.dx_mode) || Col(line, colon + 23) != ' ' ||
      Col(line, colon + 24) != ' ')
    return false;
  // 2.
  const float unsorted_since = s.dx_mail_time;
  s.dx_mail_time = base::Now();
  const base::Record80 text(Mid(line + std::string(34, ' '), colon + 1, 80));
  // 3. A line already held changes nothing; a re-listing sends the new
  // lines first and then those held, so new lines stored before it still
  // wait for their sort.
  int count = DxMailCount();
  for (int i = 1; i <= count; ++i) {
    if (s.header_list[i] == text) {
      s.dx_mail_time = unsorted_since;
      return true;
    }
  }
  // 4.
  if (++count >= base::kListSize) {
    count = base::kListSize - 1;
    for (int i = 1; i <= base::kListSize - 2; ++i) s.header_list[i] = s.header_list[i + 1];
  }
  s.dx_mail_count = static_cast<float>(count);
  s.header_list[count] = text;
  return true;
}

void ByCall(const std::string& line, int colon, const std::string& info, std::string_view path) {
  auto& s = station;
  // 1.
  const int de = InstrText(line, colon + 5, " de ");
  // 2.
  if (Mid(info, 46, 2) == "Z ") StoreDxMail(line, colon);
  // 3.
  if (colon + 4 < de && de < colon + 11) ClusterNotice(line, colon, de);
  // 4.
  const std::string_view kind = Mid(info, 1, 6);
  // 5.
  // A user line without a callsign leaves nobody waiting for a location.
  if (kind == "User  ") s.dx_user = WordAt(info, 16).empty() ? "xxxx" : std::string(WordAt(info, 16));
  // 6.
  if (kind == "Locati") PlaceUser(info);
  // 7.
  if (IsSpotKind(kind)) TakeSpot(info, path);
}

void ClusterNotice(std::string line, int colon, int de) {
  const int colon_blank = InstrText(line, colon + 13, ": ");
  if (!(colon + 12 < colon_blank && colon_blank < de + 12)) return;
  const std::string to(Mid(line, colon + 1, de - colon - 1));
  const std::string from = Fit(Mid(line, de + 4, colon_blank - de - 4), 10);
  while (!line.empty() && line.back() == '\a') line.pop_back();
  FileBulletin(from, to, MidFrom(line, colon_blank - 9));
}

std::string DxPrefixKey(std::string_view callsign) {
  const std::string call = base::Upper(callsign);
  const std::string p2(Mid(call, 1, 2));
  const char digit = base::IsOneOf(Col(call, 3), "0123456789") ? Col(call, 3) : Col(call, 2);
  const auto between = [&](std::string_view low, std::string_view high) { return p2 > low && p2 < high; };
  if (p2 == "VE" || p2 == "VA") return std::string("*") + digit;
  if (between("A9", "AH") || between("K/", "KH") || between("N/", "NH") || between("W/", "WH"))
    return std::string("#") + digit;
  return std::string(Mid(call, 1, 9));
}

std::string DxPrefixLookup(std::string_view key_text) {
  auto& s = station;
  // 1.
  if (!base::On(s.dx_prefixes_read)) LoadPrefixTable();
  // 2.
  const std::string key = base::Upper(key_text);
  int latitude = 0, longitude = 0;
  const int count = base::CountWithin(s.dx_prefix_count, base::State::kDxPrefixBound);
  for (int i = 1; i <= count; ++i) {
    const auto& entry = s.dx_prefix_table[i];
    // "END" closes the table; it is no prefix (its 0, 0 would take every
    // callsign beyond the last prefix of the file).
    if (entry.prefix.Get(1, 3) == kPrefixEnd) break;
    const std::size_t blank = entry.prefix.view().find(' ');
    const std::size_t length = blank == std::string_view::npos ? 3 : blank;
    if (entry.prefix.view().substr(0, length) > std::string_view(key).substr(0, length)) break;
    latitude = entry.latitude;
    longitude = entry.longitude;
  }
  // 3.
  if (latitude == 0 || longitude == 0) return {};
  return JitteredPosition(latitude, longitude);
}

void DxBandFilter() {
  const std::string answer = ui::MenuPrompt("Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs");
  station.dx_band = answer == "H" ? 1 : answer == "V" ? 2 : 0;
}

void SortDxMail() {
  auto& s = station;
  const int count = DxMailCount();
  for (int i = 1; i < count; ++i)
    for (int j = i + 1; j <= count; ++j)
      if (s.header_list[j].view() > s.header_list[i].view()) std::swap(s.header_list[i], s.header_list[j]);
  s.dx_mail_time = 0;
}

}  // namespace zolt::decode
