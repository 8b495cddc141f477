// Today's forms rewritten into the classic ones; see today_positions.h.
//
// Every position is written in the classic text: latitude DDMM.mm and N or
// S, the symbol table ("/" or "\"), longitude DDDMM.mm and W or E, the symbol
// code, then course "/" speed (knots), PHG or RNG where the report has them,
// and the comment, with an altitude as "/A=" and six digits of feet.
#include "decode/today_positions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"

namespace zolt::decode {

using base::Col;
using base::Instr;
using base::IsOneOf;
using base::Mid;
using base::MidFrom;

namespace {

// The data types a packet is known by; "`" and "'" only count with a
// latitude in the destination, which the rewriting tells.
constexpr std::string_view kDataTypes = "!=/@;):>}_$";

// A compressed position: table, 4 + 4 base-91 digits, code, c, s, t.
constexpr int kCompressedLength = 13;
// An uncompressed position: DDMM.mmN, table, DDDMM.mmW, code.
constexpr int kUncompressedLength = 19;
constexpr double kFeetPerMetre = 3.28084;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Byte(char c) { return static_cast<unsigned char>(c); }

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// The value of base-91 digits (character code - 33), or nothing when one is
// not a base-91 digit.
std::optional<long> Base91(std::string_view digits) {
  long value = 0;
  for (char c : digits) {
    const int d = Byte(c) - 33;
    if (d < 0 || d > 90) return std::nullopt;
    value = value * 91 + d;
  }
  return value;
}

}  // namespace

std::optional<char> StationTable(char table) {
  if (table == '/' || table == '\\') return table;
  if ((table >= 'A' && table <= 'Z') || (table >= 'a' && table <= 'j') || IsDigit(table)) return '\\';
  return std::nullopt;
}

namespace {

// One coordinate in hundredths of a minute, as the record holds it:
// degrees, minutes with two decimals, and the hemisphere letter.
std::string HundredthsText(double degrees, int degree_digits, char positive, char negative) {
  const long hundredths = std::lround(std::fabs(degrees) * 6000.0);
  const long minutes = hundredths % 6000;
  return base::ZeroPad(hundredths / 6000, degree_digits) + base::ZeroPad(minutes / 100, 2) + "." +
         base::ZeroPad(minutes % 100, 2) + (degrees >= 0 ? positive : negative);
}

std::string ThreeDigits(long value) { return base::ZeroPad(std::clamp(value, 0L, 999L), 3); }

// The seven characters of course and speed, PHG or RNG, then the record's
// separator column (a blank, or the "/" of what follows) and the rest.
std::string DataThenRest(std::string_view data, std::string_view rest) {
  std::string text(data);
  if (!data.empty() && !rest.empty() && rest[0] != '/') text += ' ';
  return text += rest;
}

std::string AltitudeText(double feet) {
  const long rounded = std::lround(feet);
  return "/A=" + (rounded < 0 ? "-" + base::ZeroPad(std::min(-rounded, 99999L), 5)
                              : base::ZeroPad(std::min(rounded, 999999L), 6));
}

// Position ambiguity: the digits of "DDMM.mm" the sender left blank, from
// the right (hundredths, tenths, minutes, tens of minutes); 0 when none.
constexpr std::array<int, 4> kAmbiguousDigits = {6, 5, 3, 2};

int AmbiguousDigits(std::string_view latitude) {
  int blanks = 0;
  while (blanks < 4 && Col(latitude, kAmbiguousDigits[blanks] + 1) == ' ') ++blanks;
  return blanks;
}

// The middle of the area an ambiguous coordinate leaves open: the first
// digit left blank becomes 5 (3 for the tens of minutes, whose area is a
// whole degree), the others 0. `shift` is 1 for the longitude's three
// degree digits.
void FillAmbiguity(std::string& coordinate, int blanks, int shift) {
  for (int i = 0; i < blanks; ++i) {
    const std::size_t at = static_cast<std::size_t>(kAmbiguousDigits[i] + shift);
    if (at >= coordinate.size()) return;
    const bool middle = i == blanks - 1;
    coordinate[at] = middle ? (kAmbiguousDigits[i] == 2 ? '3' : '5') : '0';
  }
}

bool IsUncompressed(std::string_view position) {
  return position.size() >= kUncompressedLength && position[4] == '.' && position[14] == '.' &&
         IsOneOf(base::UpperChar(position[7]), "NS") && IsOneOf(base::UpperChar(position[17]), "WE");
}

// An uncompressed position whose ambiguity is filled in and whose overlay
// table is mapped; nothing when it is not one, or needs no change.
std::optional<std::string> ReadUncompressed(std::string_view position) {
  if (!IsUncompressed(position)) return std::nullopt;
  const auto table = StationTable(position[8]);
  if (!table) return std::nullopt;
  const int blanks = AmbiguousDigits(position.substr(0, 7));
  if (blanks == 0 && *table == position[8]) return std::nullopt;
  std::string latitude(position.substr(0, 8));
  std::string longitude(position.substr(9, 9));
  FillAmbiguity(latitude, blanks, 0);
  FillAmbiguity(longitude, blanks, 1);
  return latitude + *table + longitude + std::string(position.substr(18));
}

// The c s t bytes of a compressed position: altitude, radio range, or
// course and speed.
struct CompressedExtra {
  std::string data;      // "CCC/SSS" or "RNGrrrr", after the symbol
  std::string altitude;  // "/A=ffffff", before the comment
};

CompressedExtra ReadCompressedExtra(char c, char s, char t) {
  if (c == ' ') return {};
  const int cv = Byte(c) - 33, sv = Byte(s) - 33;
  if (((Byte(t) - 33) >> 3 & 3) == 2) return {"", AltitudeText(std::pow(1.002, cv * 91 + sv))};
  if (c == '{') return {"RNG" + base::ZeroPad(std::lround(2.0 * std::pow(1.08, sv)) % 10000, 4), ""};
  return {ThreeDigits(cv * 4L) + "/" + ThreeDigits(std::lround(std::pow(1.08, sv) - 1.0)), ""};
}

// A compressed position in the classic text, or nothing when it is none.
std::optional<std::string> ReadCompressed(std::string_view position) {
  if (position.size() < kCompressedLength || IsDigit(position[0])) return std::nullopt;
  const auto table = StationTable(position[0]);
  const auto y = Base91(position.substr(1, 4));
  const auto x = Base91(position.substr(5, 4));
  if (!table || !y || !x || Byte(position[10]) < 32 || Byte(position[11]) < 32 || Byte(position[12]) < 32)
    return std::nullopt;
  const double latitude = 90.0 - static_cast<double>(*y) / 380926.0;
  const double longitude_east = -180.0 + static_cast<double>(*x) / 190463.0;
  if (std::fabs(latitude) > 90.0 || std::fabs(longitude_east) > 180.0) return std::nullopt;
  const CompressedExtra extra = ReadCompressedExtra(position[10], position[11], position[12]);
  return HundredthsText(latitude, 2, 'N', 'S') + *table + HundredthsText(-longitude_east, 3, 'W', 'E') +
         position[9] + DataThenRest(extra.data, extra.altitude + std::string(position.substr(kCompressedLength)));
}

// A position of either form in the classic text, or nothing when the field
// holds none that needs rewriting.
std::optional<std::string> ReadPosition(std::string_view position) {
  // The classic text, whole and from a station table, as most are.
  if (position.size() >= kUncompressedLength && IsDigit(position[0]) && IsDigit(position[6]) &&
      IsOneOf(position[8], "/\\"))
    return std::nullopt;
  if (auto compressed = ReadCompressed(position)) return compressed;
  return ReadUncompressed(position);
}

// A classic position text, as it stands or rewritten.
std::string ClassicPosition(std::string_view position) {
  if (auto rewritten = ReadPosition(position)) return *rewritten;
  return std::string(position);
}

// A time stamp of 7 characters in the classic form DDHHMM and "z" or "/":
// "HHMMSSh" takes the day of receipt. Nothing when it is no time stamp.
std::optional<std::string> ClassicStamp(std::string_view stamp) {
  if (stamp.size() < 7 || !AllDigits(stamp.substr(0, 6))) return std::nullopt;
  if (stamp[6] == 'z' || stamp[6] == '/') return std::string(stamp.substr(0, 7));
  if (stamp[6] == 'h') return station.stamp_recv.substr(0, 2) + std::string(stamp.substr(0, 4)) + "z";
  return std::nullopt;
}

// A report without time that moves carries the time it was received, as
// a relayed GPS fix does: its course and speed are then reckoned from now,
// not from a time it never sent. One that stands still stays a "!" report.
std::string UntimedPrefix(std::string_view position) {
  const bool moving = position.size() >= kUncompressedLength + 7 && position[22] == '/' &&
                      AllDigits(position.substr(19, 3)) && AllDigits(position.substr(23, 3)) &&
                      position.substr(23, 3) != "000";
  return moving ? station.stamp_posit : "!";
}

// "!" or "=" and a position: a report without time.
std::optional<std::string> ReadUntimed(std::string_view info) {
  if (Mid(info, 1, 7) == "!ZOLT1<") return std::nullopt;  // the SSID symbol table
  const std::string_view rest = info.substr(1);
  auto position = ReadPosition(rest);
  if (!position && info[0] == '=' && IsUncompressed(rest)) position = std::string(rest);
  if (!position) return std::nullopt;
  return UntimedPrefix(*position) + *position;
}

// "/" or "@", a time stamp and a position. The stamp is looked at in place
// first: nearly every such field is a classic report that stays as it is.
std::optional<std::string> ReadTimed(std::string_view info) {
  if (info.size() < 8 || !AllDigits(info.substr(1, 6)) || !IsOneOf(info[7], "z/h")) return std::nullopt;
  const auto position = ReadPosition(info.substr(8));
  if (!position && info[7] != 'h') return std::nullopt;
  return std::string(1, info[0]) + *ClassicStamp(info.substr(1)) +
         (position ? *position : std::string(info.substr(8)));
}

// ";", the name, "*" or "_", a time stamp and a position: the classic object.
std::optional<std::string> ReadObject(std::string_view info) {
  if (info.size() < 18 || !IsOneOf(info[10], "*_")) return std::nullopt;
  const auto stamp = ClassicStamp(info.substr(11));
  if (!stamp) return std::nullopt;
  return std::string(info.substr(1, 10)) + *stamp + ClassicPosition(info.substr(18));
}

// ")", a name of 3-9 characters ended by "!" or "_", a position: an object
// without time.
std::optional<std::string> ReadItem(std::string_view info) {
  std::size_t end = 4;
  while (end <= 10 && end < info.size() && !IsOneOf(info[end], "!_")) ++end;
  if (end > 10 || end >= info.size()) return std::nullopt;
  const char state = info[end] == '!' ? '*' : '_';
  return base::Fit(info.substr(1, end - 1), 9) + state + "******/" + ClassicPosition(info.substr(end + 1));
}

// ">", an optional time stamp ending in "z", the text: the beacon text.
std::string ReadStatus(std::string_view info) {
  std::string_view text = info.substr(1);
  if (text.size() >= 7 && AllDigits(text.substr(0, 6)) && text[6] == 'z') text.remove_prefix(7);
  return std::string(text);
}

// ---- positions carried in the destination ----

struct DestinationDigits {
  std::string latitude;  // DDMM.mm with N or S, blanks where ambiguous
  int ambiguity = 0;
  bool longitude_offset = false;  // 100 degrees to add
  bool west = false;
  bool emergency = false;
};

// One destination character: its digit (or a blank) and its flag.
bool ReadDestinationCharacter(char c, int position, char& digit, bool& flag) {
  if (IsDigit(c)) {
    digit = c, flag = false;
  } else if (c >= 'P' && c <= 'Y') {
    digit = static_cast<char>('0' + (c - 'P')), flag = true;
  } else if (c >= 'A' && c <= 'J' && position <= 3) {
    digit = static_cast<char>('0' + (c - 'A')), flag = true;
  } else if (c == 'K' || c == 'L' || c == 'Z') {
    digit = ' ', flag = c != 'L';
  } else {
    return false;
  }
  return true;
}

std::optional<DestinationDigits> ReadDestination(std::string_view destination) {
  if (destination.size() != 6) return std::nullopt;
  DestinationDigits d;
  std::string digits;
  std::array<bool, 6> flags{};
  bool message_digits = true;
  for (int i = 0; i < 6; ++i) {
    char digit;
    if (!ReadDestinationCharacter(destination[i], i + 1, digit, flags[i])) return std::nullopt;
    if (i < 3 && !IsDigit(destination[i])) message_digits = false;
    digits += digit;
  }
  d.latitude = digits.substr(0, 4) + "." + digits.substr(4, 2) + (flags[3] ? 'N' : 'S');
  d.ambiguity = AmbiguousDigits(d.latitude);
  FillAmbiguity(d.latitude, d.ambiguity, 0);
  d.longitude_offset = flags[4];
  d.west = flags[5];
  d.emergency = message_digits;  // message bits 000
  return d;
}

// The destination of a header: the callsign after ">" without its SSID.
std::string_view DestinationCall(std::string_view line, int colon) {
  const int greater = Instr(line, 4, '>');
  if (greater == 0 || greater >= colon) return {};
  int end = greater + 1;
  while (end < colon && !IsOneOf(Col(line, end), ",-:")) ++end;
  return Mid(line, greater + 1, end - greater - 1);
}

// The longitude of bytes 2-4 of the information field, or nothing.
std::optional<std::string> DestinationLongitude(std::string_view info, const DestinationDigits& d) {
  int degrees = Byte(info[1]) - 28 + (d.longitude_offset ? 100 : 0);
  if (degrees >= 180 && degrees <= 189) degrees -= 80;
  if (degrees >= 190 && degrees <= 199) degrees -= 190;
  int minutes = Byte(info[2]) - 28;
  if (minutes >= 60) minutes -= 60;
  const int hundredths = Byte(info[3]) - 28;
  if (degrees < 0 || degrees > 179 || minutes < 0 || minutes > 59 || hundredths < 0 || hundredths > 99)
    return std::nullopt;
  std::string longitude = base::ZeroPad(degrees, 3) + base::ZeroPad(minutes, 2) + "." +
                          base::ZeroPad(hundredths, 2) + (d.west ? 'W' : 'E');
  FillAmbiguity(longitude, d.ambiguity, 1);
  return longitude;
}

// Bytes 5-7: course "/" speed in knots.
std::string DestinationMotion(std::string_view info) {
  const int b5 = Byte(info[4]) - 28, b6 = Byte(info[5]) - 28, b7 = Byte(info[6]) - 28;
  int speed = b5 * 10 + b6 / 10;
  if (speed >= 800) speed -= 800;
  int course = (b6 % 10) * 100 + b7;
  if (course >= 400) course -= 400;
  return ThreeDigits(course) + "/" + ThreeDigits(speed);
}

// What follows byte 9: a radio-type byte, an altitude of three base-91
// digits and "}", and the comment.
std::string DestinationComment(std::string_view rest, bool emergency) {
  if (!rest.empty() && IsOneOf(rest[0], " >]`'")) rest.remove_prefix(1);
  std::string altitude;
  if (rest.size() >= 4 && rest[3] == '}') {
    if (const auto metres = Base91(rest.substr(0, 3))) {
      altitude = AltitudeText(static_cast<double>(*metres - 10000) * kFeetPerMetre);
      rest.remove_prefix(4);
    }
  }
  return altitude + (emergency ? "EMERGENCY " : "") + std::string(rest);
}

// "`" or "'" with the latitude in the destination: a report without time.
std::optional<std::string> ReadDestinationEncoded(std::string_view info, std::string_view destination) {
  if (info.size() < 9) return std::nullopt;
  for (std::size_t i = 1; i <= 6; ++i)
    if (Byte(info[i]) < 28 || Byte(info[i]) > 127) return std::nullopt;
  const auto d = ReadDestination(destination);
  if (!d) return std::nullopt;
  const auto longitude = DestinationLongitude(info, *d);
  const auto table = StationTable(info[8]);
  if (!longitude || !table) return std::nullopt;
  station.emergency_heard = base::Flag(d->emergency);
  const std::string position = d->latitude + *table + *longitude + info[7] +
                               DataThenRest(DestinationMotion(info), DestinationComment(info.substr(9), d->emergency));
  return UntimedPrefix(position) + position;
}

// The information field rewritten, or nothing for a classic field. The
// destination is read only for a field that may need it.
std::optional<std::string> ReadInformation(std::string_view line, int colon, std::string_view info) {
  if (info.empty()) return std::nullopt;
  switch (info[0]) {
    case '!':
    case '=':
      return ReadUntimed(info);
    case '/':
    case '@':
      return ReadTimed(info);
    case ';':
      return ReadObject(info);
    case ')':
      return ReadItem(info);
    case '>':
      return ReadStatus(info);
    case '`':
    case '\'':
      return ReadDestinationEncoded(info, DestinationCall(line, colon));
    default:
      return std::nullopt;
  }
}

// The line with its information field rewritten; `depth` keeps a
// third-party line inside a third-party line from going on. A line
// rewritten at depth 0 is first copied to `as_received`.
bool TranslateLine(std::string& line, int depth, std::string& as_received) {
  const int colon = Instr(line, 7, ':');
  if (colon == 0) return false;
  const std::string_view info = MidFrom(line, colon + 1);
  if (!info.empty() && info[0] == '}') {
    if (depth > 0) return false;
    std::string inner(info.substr(1));
    TranslateLine(inner, depth + 1, as_received);
    as_received = line;
    line.resize(static_cast<std::size_t>(colon) + 1);
    line += inner;
    return true;
  }
  const auto rewritten = ReadInformation(line, colon, info);
  if (!rewritten) return false;
  if (depth == 0) as_received = line;
  line.resize(static_cast<std::size_t>(colon));
  line += *rewritten;
  return true;
}

}  // namespace

bool BeginsWithDataType(std::string_view info) {
  if (info.empty()) return false;
  return IsOneOf(info[0], kDataTypes) || info.substr(0, 2) == "T#";
}

void TranslateTodayForms(std::string& line, std::string& as_received) {
  auto& s = station;
  s.emergency_heard = base::kFalse;
  s.today_form = base::Flag(TranslateLine(line, 0, as_received));
}

void RaiseEmergencyAlarm() {
  auto& s = station;
  if (base::On(s.emergency_heard) && base::On(s.posit_pending) && base::Index(s.found_index) > 0)
    s.alarm_index = s.found_index;
}

}  // namespace zolt::decode
