// Generated traffic of today's network or of the classic forms; see
// traffic_mix.h.
#include "traffic_mix.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace zolt::tncsim {
namespace {

// One row drives a whole station: Position moves it, and the encoders add speed and course
// straight into character codes without a range check, so course has to stay within 0 to 359 and
// speed must not be negative. A speed of 0 leaves the position at its start and makes Compressed
// omit course and speed.
struct MixStation {
  const char* call;
  double lat, lon;  // start, east-positive
  int course, speed;  // degrees, knots; 0 knots for a fixed station
  char table, symbol;
  const char* comment;
};

// Made-up stations; the moving ones go on along their course.
constexpr std::array<MixStation, 12> kStations = {{
    {"K3ANP", 38.9733, -76.4967, 0, 0, '/', '-', "Home in Annapolis"},
    {"N3TRK-9", 38.9783, -76.4933, 290, 35, '/', '>', "Mobile to BWI"},
    {"W3BAL-1", 39.2850, -76.6117, 0, 0, '/', '#', "Inner Harbor digi"},
    {"KB3SEA", 39.0133, -76.3683, 190, 6, '/', 'Y', "Sailing the Bay"},
    {"N3SVP", 39.0700, -76.5450, 0, 0, '/', '-', "Severna Park"},
    {"KC3RUN-7", 39.1500, -76.6300, 45, 4, '/', '[', "Morning run"},
    {"W3TWS", 39.4000, -76.6000, 0, 0, '/', '-', "Towson"},
    {"KB3BUS-12", 39.1750, -76.6680, 120, 28, '/', 'U', "Shuttle to BWI"},
    {"K3KNT", 38.9700, -76.3200, 0, 0, '/', '-', "Kent Island"},
    {"N3EOC", 39.2040, -76.8610, 0, 0, '/', 'o', "Columbia EOC"},
    {"W3MAR-5", 39.0500, -76.4000, 80, 12, '/', 's', "Boat to Rock Hall"},
    {"KD3WX", 38.9817, -76.5100, 0, 0, '/', '_', "Annapolis WX"},
}};

// Picked by packet number modulo 4; as 4 divides the 12 stations, a station keeps the same
// identifier in all its packets.
constexpr std::array<const char*, 4> kSoftware = {"APZ100", "APZ211", "APZ322", "APZ433"};
// Indexed by packet number modulo 24, a length written out again in MessageText, Today and
// Classic. With 12 stations each one meets just two slots: the first gets 'D' (0) and ';' (12).
constexpr std::string_view kTodaysCycle = "DC=D!CD@DC/D;CD)=DC}D>C:";  // 24 packets
// Degrees of latitude a knot covers between two reports of a station, 30 s apart.
// What the mix's stations say to each other, one text after another.
constexpr std::array<const char*, 5> kMessageTexts = {"Are you on the net tonight?", "QSL, see you at the hamfest",
                                                     "Net control is W3BAL tonight", "Roads are clear to BWI",
                                                     "73, going QRT"};
// The one ':' slot comes once in 24 packets, so i / 24 counts the messages and steps through the
// texts in order.
std::string MessageText(int i) { return kMessageTexts[static_cast<size_t>(i / 24) % kMessageTexts.size()]; }

// A knot is one minute of latitude an hour, hence hours per report divided by 60. At 35 knots a
// report moves about 0.29 minutes.
constexpr double kDegreesPerKnotPerReport = 30.0 / 3600 / 60;

// A position to the hundredth of a minute, as every form can carry it.
double ToHundredths(double degrees) {
  const double sign = degrees < 0 ? -1 : 1;
  return sign * std::round(std::fabs(degrees) * 6000) / 6000;
}

struct Fix {
  double lat, lon;
};

// Works from the start point each time instead of the previous fix, so rounding errors don't add
// up. The east-west step is divided by the cosine of the starting latitude, because a degree of
// longitude is shorter there.
Fix Position(const MixStation& s, int report) {
  const double degrees = s.speed * kDegreesPerKnotPerReport * report;
  const double rad = s.course * 3.14159265358979 / 180;
  const double lat = s.lat + degrees * std::cos(rad);
  const double lon = s.lon + degrees * std::sin(rad) / std::cos(s.lat * 3.14159265358979 / 180);
  return {ToHundredths(lat), ToHundredths(lon)};
}

// Rounds to whole hundredths before splitting, so a value just under a full minute carries over
// and never prints as 60. 38.9733 gives 233840, hence 38 degrees, 58 minutes, 40 hundredths. The
// sign is dropped; callers take the hemisphere from the original value.
void DegreesMinutes(double value, int& degrees, int& minutes, int& hundredths) {
  const long total = std::lround(std::fabs(value) * 6000);
  degrees = static_cast<int>(total / 6000);
  minutes = static_cast<int>(total / 100 % 60);
  hundredths = static_cast<int>(total % 100);
}

// "DDMM.mmN/DDDMM.mmW" with the table and symbol characters.
std::string Plain(const Fix& f, char table, char symbol) {
  int d, m, h, ld, lm, lh;
  DegreesMinutes(f.lat, d, m, h);
  DegreesMinutes(f.lon, ld, lm, lh);
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d.%02d%c%c%03d%02d.%02d%c%c", d, m, h, f.lat < 0 ? 'S' : 'N', table, ld,
                lm, lh, f.lon < 0 ? 'W' : 'E', symbol);
  return text;
}

// Fills from the last digit backwards, most significant first, with '!' as zero. Digits beyond the
// width are lost; four hold up to 68574960, just enough for the 68566680 that Compressed can reach
// at either scale's far end.
std::string Base91(long value, int digits) {
  std::string text(static_cast<size_t>(digits), '!');
  for (int i = digits - 1; i >= 0; --i) {
    text[static_cast<size_t>(i)] = static_cast<char>(33 + value % 91);
    value /= 91;
  }
  return text;
}

std::string Compressed(const Fix& f, const MixStation& s) {
  std::string text(1, s.table);
  text += Base91(std::lround(380926 * (90 - f.lat)), 4);
  text += Base91(std::lround(190463 * (180 + f.lon)), 4);
  text += s.symbol;
  // The space in the course place marks the course and speed as absent.
  if (s.speed == 0) return text + " sT";
  text += static_cast<char>(33 + s.course / 4);
  // Speed is logarithmic: 35 knots gives 46.56, rounded to 47, which reads back as about 36 knots.
  text += static_cast<char>(33 + std::lround(std::log(s.speed + 1.0) / std::log(1.08)));
  return text + 'G';
}

// The destination of a position encoded there: the latitude's six digits,
// the message bits "en route" (1, 1, 0), north, the longitude offset, west.
std::string EncodedDestination(const Fix& f) {
  int d, m, h;
  DegreesMinutes(f.lat, d, m, h);
  const int digits[6] = {d / 10, d % 10, m / 10, m % 10, h / 10, h % 10};
  // Truncation is enough because Position has already rounded the longitude; the degrees must
  // match those EncodedInformation derives.
  const int lon_degrees = static_cast<int>(std::fabs(f.lon));
  const bool flags[6] = {true, true, false, f.lat >= 0, lon_degrees < 10 || lon_degrees >= 100, f.lon < 0};
  std::string text;
  for (int i = 0; i < 6; ++i) text += static_cast<char>((flags[i] ? 'P' : '0') + digits[i]);
  return text;
}

std::string EncodedInformation(const Fix& f, const MixStation& s) {
  int d, m, h;
  DegreesMinutes(f.lon, d, m, h);
  // The ranges keep the byte at 38 or above. Below 10 and from 100 up, it reads correctly only
  // with the longitude offset flag set in EncodedDestination.
  int degree_byte = d + 28;
  if (d < 10) degree_byte = d + 118;
  else if (d >= 100 && d <= 109) degree_byte = d + 8;
  else if (d >= 110) degree_byte = d - 100 + 28;
  std::string text = "`";
  text += static_cast<char>(degree_byte);
  text += static_cast<char>(m < 10 ? m + 88 : m + 28);
  text += static_cast<char>(h + 28);
  text += static_cast<char>(s.speed / 10 + 28);
  // The middle byte shares the speed's units and the course's hundreds: 35 knots at 290 gives 31,
  // 80, 118. Some of these bytes are control characters, 28 for a fixed station's speed.
  text += static_cast<char>(s.speed % 10 * 10 + s.course / 100 + 28);
  text += static_cast<char>(s.course % 100 + 28);
  // Symbol comes before table here, the reverse of Plain.
  text += s.symbol;
  text += s.table;
  return text + s.comment;
}

// Pads or cuts to exactly nine characters, the fixed width of object names and addressees.
std::string Name9(std::string name) {
  name.resize(9, ' ');
  return name;
}

// A message ID of 1-5 letters and digits.
std::string MessageId(int n) {
  static const char* const kIds[] = {"1", "A2", "B3c", "Q4r5", "ZZ9y8", "7"};
  return kIds[n % 6];
}

MixPacket Today(int i, const MixStation& s, const Fix& f) {
  const char form = kTodaysCycle[static_cast<size_t>(i) % 24];
  const std::string software = kSoftware[static_cast<size_t>(i) % kSoftware.size()];
  const std::string via = i % 3 == 0 ? ",W3BAL-1*,WIDE2-1" : ",WIDE1-1,WIDE2-1";
  const std::string head = std::string(s.call) + ">" + software + via + ":";
  const std::string comment = std::string(" ") + s.comment;
  switch (form) {
    case 'D':
      // Bypasses head, since the destination field holds the latitude instead of a software
      // identifier.
      return {std::string(s.call) + ">" + EncodedDestination(f) + via + ":" + EncodedInformation(f, s),
              Form::kDestination, f.lat, f.lon};
    case 'C':
      return {head + (i % 2 ? "=" : "!") + Compressed(f, s) + s.comment, Form::kCompressed, f.lat, f.lon};
    case '=':
    case '!':
      return {head + form + Plain(f, s.table, s.symbol) + comment, Form::kPlain, f.lat, f.lon};
    case '@':
    case '/':
      return {head + form + "{utc}z" + Plain(f, s.table, s.symbol) + comment, Form::kPlain, f.lat, f.lon};
    case ';':
      // The object is placed at the sender's own fix, which is also the position returned for
      // checking.
      return {head + ";" + Name9("RACE" + std::to_string(i % 7)) + "*{utc}z" + Plain(f, '/', 'Y') + " Race mark",
              Form::kObject, f.lat, f.lon};
    case ')':
      return {head + ")AID" + std::to_string(i % 5) + "!" + Plain(f, '/', '+') + " First aid", Form::kItem, f.lat,
              f.lon};
    case '}':
      // The gateway is the outer sender, so the station's call appears only inside the wrapped
      // packet.
      return {"K3IGT>" + software + ",WIDE1-1*:}" + s.call + ">APZ100,TCPIP,K3IGT*:=" + Plain(f, s.table, s.symbol) +
                  " via the gateway",
              Form::kThirdParty, f.lat, f.lon};
    case '>':
      return {head + ">" + s.comment + ", on the air", Form::kStatus, 0, 0};
    default: {
      // Every other message is for the demonstration station.
      const std::string to = i % 2 ? "N0ZLT" : kStations[static_cast<size_t>(i + 1) % kStations.size()].call;
      return {head + ":" + Name9(to) + ":" + MessageText(i) + "{" + MessageId(i / 24), Form::kMessage, 0, 0};
    }
  }
}

// Follows the same cycle as Today, so both mixes put status reports and messages at the same
// packet numbers. Items become objects, and the remaining position forms fall to the default,
// alternating by packet number.
MixPacket Classic(int i, const MixStation& s, const Fix& f) {
  const char form = kTodaysCycle[static_cast<size_t>(i) % 24];
  const std::string head = std::string(s.call) + ">ZOLT" + (i % 3 == 0 ? ",W3BAL-1*" : ",RELAY*") + ":";
  const std::string comment = std::string(s.comment);
  switch (form) {
    case ';':
    case ')':
      return {head + Name9("RACE" + std::to_string(i % 7)) + "*{time}/" + Plain(f, '/', 'Y') + "Race mark",
              Form::kObject, f.lat, f.lon};
    case '>':
      return {head + comment + ", on the air", Form::kStatus, 0, 0};
    case ':': {
      const std::string to = i % 2 ? "N0ZLT" : kStations[static_cast<size_t>(i + 1) % kStations.size()].call;
      // Classic IDs are a single digit, running 1 to 9 and then starting over.
      return {head + Name9(to) + ":" + MessageText(i) + "{" + std::to_string(i / 24 % 9 + 1), Form::kMessage, 0,
              0};
    }
    default:
      if (i % 2) return {head + "!" + Plain(f, s.table, s.symbol) + comment, Form::kPlain, f.lat, f.lon};
      return {head + "@{time}/" + Plain(f, s.table, s.symbol) + comment, Form::kPlain, f.lat, f.lon};
  }
}

}  // namespace

std::vector<MixPacket> GenerateMix(Mix mix, int count) {
  std::vector<MixPacket> packets;
  for (int i = 0; i < count; ++i) {
    const MixStation& s = kStations[static_cast<size_t>(i) % kStations.size()];
    // A station's report number rises by one every 12 packets: packets 1, 13 and 25 are reports 0,
    // 1 and 2 of the second station.
    const Fix f = Position(s, i / static_cast<int>(kStations.size()));
    packets.push_back(mix == Mix::kToday ? Today(i, s, f) : Classic(i, s, f));
  }
  return packets;
}

}  // namespace zolt::tncsim
