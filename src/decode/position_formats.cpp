// Decoding the position forms of an information field into the
// 80-character position record, and the rewrites that turn objects, bare
// GGA fields and "ZOLT DE" lines into forms the decoders read.
#include "decode/position_formats.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/station_lists.h"
#include "decode/today_positions.h"
#include "decode/weather.h"
#include "nav/grid.h"

namespace zolt::decode {

using base::Col;
using base::EndsWith;
using base::Instr;
using base::IsOneOf;
using base::Mid;
using base::MidFrom;
using base::Right;
using base::UpperChar;

namespace {

constexpr std::string_view kPositionTypes = "@zZ*-/!";

// The comment of a time-stamped report starts 28 columns after C, or 36 when
// course and speed follow the symbol; a report without time 21 after it.
constexpr int kTimedCommentOffset = 28;
constexpr int kCourseSpeedCommentOffset = 36;
constexpr int kUntimedCommentOffset = 21;

bool PassesPositionChecks(std::string_view line, int base) {
  return IsOneOf(Col(line, base + 8), "/z!") && IsOneOf(Col(line, base + 17), "/\\") &&
         IsOneOf(UpperChar(Col(line, base + 26)), "WE");
}

// A grid square in brackets in place of latitude and longitude: "]" at
// information character 6 (4-character square) or 8 (6-character square).
void DecodeGridSquare(std::string& line, int colon, const std::string& source, std::string& beacon) {
  int offset = Col(line, colon + 8) == ']' ? 9 : 0;
  if (Col(line, colon + 6) == ']') offset = 7;
  if (offset == 0) return;
  const nav::GridSquare square = nav::ParseGdSq(line, colon, source);
  if (square.position.empty()) return;
  station.new_posit.Assign(base::Fit(source, 10) + station.stamp_recv + std::string(Mid(line, colon + 1, 8)) +
                           square.position.substr(1) + square.symbol_comment);
  StorePosit(line, "", source, beacon, colon, offset, 0);
}

}  // namespace

void DecodePosition(std::string& line, int colon, const std::string& source, std::string& beacon) {
  auto& s = station;
  int c = colon;
  // A report without time may begin at any "!" from column 7 on: the "!" is
  // taken when the latitude's decimal point stands 5 columns after it.
  const int bang = Instr(line, 7, '!');
  const bool untimed = bang > 0 && Col(line, bang + 5) == '.';
  const int base = untimed ? bang - 8 : c;
  const char type = untimed ? '!' : Col(line, c + 1);
  const bool checks = PassesPositionChecks(line, base);

  if (checks && IsOneOf(type, kPositionTypes)) {
    std::string time_prefix;
    int offset = kTimedCommentOffset;
    // NewPosit: callsign, receipt stamp, the report type (or the untimed
    // mark) and the report from its second character; written in place.
    auto& posit = s.new_posit;
    int column = 11;
    const auto append = [&](std::string_view text) {
      posit.Put(column, static_cast<int>(text.size()), text);
      column += static_cast<int>(text.size());
    };
    posit.Blank();
    posit.Put(1, 10, source);
    append(s.stamp_recv);
    if (untimed) {
      c = bang - 1;
      offset = kUntimedCommentOffset;
      append("!******/");
    } else {
      time_prefix = std::string(Mid(line, c + 1, 7)) + "/";
      append(std::string_view(&type, 1));
    }
    append(MidFrom(line, c + 2));
    if (Col(line, c + 31) == '/') offset = kCourseSpeedCommentOffset;
    // A time-stamped weather station's report ("_" at C+27) is tested
    // against the weather alarms laid out as a record: 16 blanks, then the
    // line from column C, which puts its position and weather in their
    // record columns.
    int alarm = 0;
    if (Col(line, c + 27) == '_') {
      base::Record80 laid_out;
      laid_out.Put(17, 64, MidFrom(line, c));
      alarm = WxAlarmTest(laid_out);
    }
    StorePosit(line, time_prefix, source, beacon, c, offset, alarm);
    return;
  }
  if (!checks && (type == '[' || type == '@')) DecodeGridSquare(line, c, source, beacon);
}

void StorePosit(const std::string& line, std::string_view time_prefix, const std::string& source,
                std::string& beacon, int colon, int offset, int alarm) {
  auto& s = station;
  s.beacon_pending = base::kFalse;
  base::FindPosit(source);
  s.posit_pending = base::kTrue;
  base::SetText(s.last_tag, "Pos:");
  // The comment is the time prefix and the line from column C + offset on.
  // Its last `tail` characters are that part of the line, so the comment
  // itself is only built when it becomes the beacon text.
  const std::string_view comment_rest = MidFrom(line, colon + offset);
  const int tail = std::max(0, static_cast<int>(line.size()) - colon - offset + 1);
  if (base::RoundHalfAway(s.found_index) == -1) base::AddPosit(source);
  if (alarm == 12) s.alarm_index = s.found_index;
  // A report for the own callsign (only heard with HearOwn) shows the own
  // weather.
  if (base::RoundHalfAway(s.found_index) == 0) base::ShowWeatherReadout(s.posit_list[0]);

  const int latest = static_cast<int>(base::RoundHalfAway(s.latest_index));
  if (latest > 0 && latest <= base::kStationBound) {
    auto&& entry = s.latest_list[latest];
    const std::string_view trimmed = entry.Trimmed();
    if (EndsWith(trimmed, "NEW")) {
      beacon.assign(time_prefix);
      beacon += comment_rest;
      s.beacon_pending = base::kTrue;
    }
    // The same report again only renews the time of receipt.
    if (Right(trimmed, tail) == Right(comment_rest, tail)) entry.Put(11, 6, s.stamp_recv.substr(0, 6));
  }
}

// The symbol table of an object report (information character 26) as the
// station draws it, or nothing when the report is none. A letter or digit
// there is an overlay only where a latitude and a longitude stand around it.
std::optional<char> ObjectTable(std::string_view line, int c) {
  const char table = Col(line, c + 26);
  if (table == '/' || table == '\\') return table;
  constexpr std::string_view kDigits = "0123456789";
  const bool framed = IsOneOf(Col(line, c + 18), kDigits) && Col(line, c + 22) == '.' &&
                      IsOneOf(Col(line, c + 25), "NS") && IsOneOf(Col(line, c + 27), kDigits) &&
                      IsOneOf(Col(line, c + 35), "EW");
  if (!framed) return std::nullopt;
  return StationTable(table);
}

void ReframeObject(std::string& line, int source_length, int& colon, std::string& source) {
  const int c = colon;
  const auto table = ObjectTable(line, c);
  if (!table) return;
  line[static_cast<std::size_t>(c + 26 - 1)] = *table;
  const std::string name = std::string(Mid(line, c + 1, 9)) + " ";
  base::FindPosit(name);
  const std::string_view header_rest = Mid(line, source_length + 1, c - source_length);
  const std::string sender(base::RTrim(source));

  std::string reframed = name;
  reframed += header_rest;
  reframed += MidFrom(line, c + 10);
  reframed.append(80, ' ');
  const int new_colon = static_cast<int>(name.size() + header_rest.size());
  // Who sent the object shows in its comment: "<" + last 3 of the sender + ">".
  if (static_cast<int>(reframed.size()) > new_colon + 64) {
    const std::string mark = "<" + std::string(Right(sender, 3)) + ">";
    reframed.replace(static_cast<std::size_t>(new_colon + 58), mark.size(), mark);
  }
  line = std::move(reframed);
  colon = new_colon;
  source = name;
}

void RepairGga(std::string& line, char& first_char, int colon) {
  const int c = colon;
  const int first_comma = Instr(line, c + 7, ',');
  const int shift = first_comma > c + 6 && first_comma < c + 11 ? first_comma - (c + 7) : 0;
  const int ns = Instr(line, c + 12, ',');
  if (ns == 0 || ns > c + 17 + shift) return;
  const std::string_view ns_field = Mid(line, ns, 3);
  if (ns_field != ",N," && ns_field != ",S,") return;
  const int ew = Instr(line, ns + 8, ',');
  if (ew == 0 || ew > c + 30 + shift) return;
  const std::string_view ew_field = Mid(line, ew, 3);
  if (ew_field != ",W," && ew_field != ",E,") return;
  first_char = '$';
  line = std::string(Mid(line, 1, c)) + "$GPGGA," + std::string(MidFrom(line, c + 1));
}

void RewriteZoltDe(std::string& line) {
  const std::string header = std::string(base::RTrim(Mid(line, 9, 6))) + "-" + std::string(Mid(line, 15, 1)) + ">ZOLT:";
  const bool timed_form = Col(line, 16) == '/';
  const int lat_column = timed_form ? 24 : 17;
  int text_start = 17;
  std::string prefix;
  bool time_valid = false;
  if (timed_form) {
    time_valid = true;
    for (int col = 17; col <= 22; ++col)
      if (static_cast<unsigned char>(Col(line, col)) > '9') time_valid = false;
    if (time_valid) prefix = "@" + std::string(Mid(line, 17, 6)) + "z";
    text_start = 24;
  }
  const char ns_mark = Col(line, lat_column + 7);
  const char ew_mark = Col(line, lat_column + 16);
  const char* hemisphere = ns_mark == '\'' ? "N/" : ns_mark == ',' ? "S/" : nullptr;
  const char east_west = ew_mark == ')' ? 'E' : ew_mark == '(' ? 'W' : '\0';
  std::string body;
  if (hemisphere && east_west) {
    body = std::string(Mid(line, lat_column, 7)) + hemisphere + std::string(MidFrom(line, lat_column + 8));
    body[17] = east_west;
    if (!time_valid) prefix = "!";
  } else {
    body = std::string(MidFrom(line, text_start));
  }
  line = header + prefix + body;
}

}  // namespace zolt::decode
