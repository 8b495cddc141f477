// Maidenhead grid squares to positions and back, and the Ordnance Survey
// National Grid reference of a position over Great Britain.
#include "nav/grid.h"

#include <algorithm>
#include <cmath>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/position_text.h"
#include "base/state.h"
#include "base/station_events.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::nav {

namespace {

using base::Col;
using base::Mid;
using base::MidFrom;

constexpr int kFourCharPrecision = 128;
constexpr int kSixCharPrecision = 8;

// Character code as the square arithmetic takes it; a missing character
// (beyond the text) counts as a blank.
float Code(char c) { return static_cast<float>(static_cast<unsigned char>(c == '\0' ? ' ' : c)); }

float CallCode(std::string_view callsign, int n) {
  return Code(n <= static_cast<int>(callsign.size()) ? callsign[n - 1] : ' ');
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks the last `count` decimals of the minutes in a latitude (8) or
// longitude (9) text: the letter stays last, the decimals stand before it.
std::string BlankDecimals(std::string text, int count) {
  const int letter = static_cast<int>(text.size()) - 1;
  for (int i = letter - count; i < letter; ++i)
    if (i >= 0) text[i] = ' ';
  return text;
}

// National Grid: the Airy 1830 ellipsoid on the transverse Mercator of the
// Ordnance Survey, in hectometres (units of 100 m).
constexpr double kAf0 = 63750.20481;  // semi-major axis x central scale factor
constexpr double kBf0 = 63537.2249;   // semi-minor axis x central scale factor
constexpr double kE2 = 0.00667054;    // eccentricity squared
constexpr double kN = 0.00167322;     // (a - b) / (a + b)
constexpr double kFalseEasting = 4000;
constexpr double kFalseNorthing = -1000;
constexpr double kOriginLat_deg = 49;
constexpr double kOriginLongEast_deg = -2;
constexpr double kRadPerDeg = 3.14159265358979 / 180;
constexpr std::string_view kSquareLetters = "     VWXYZQRSTULMNOPFGHJKABCDE";

struct GridPoint {
  double easting = 0;
  double northing = 0;
};

// Meridional arc from the true origin's latitude to `phi`.
double MeridionalArc(double phi) {
  const double phi0 = kOriginLat_deg * kRadPerDeg;
  const double n = kN, n2 = n * n, n3 = n2 * n;
  const double d = phi - phi0, s = phi + phi0;
  return kBf0 * ((1 + n + 1.25 * n2 + 1.25 * n3) * d - (3 * n + 3 * n2 + 21.0 / 8 * n3) * std::sin(d) * std::cos(s) +
                 (15.0 / 8 * n2 + 15.0 / 8 * n3) * std::sin(2 * d) * std::cos(2 * s) -
                 35.0 / 24 * n3 * std::sin(3 * d) * std::cos(3 * s));
}

// Latitude and East-positive longitude in degrees to easting and northing
// in hectometres, each rounded as the readout shows it.
GridPoint ToNationalGrid(double latitude, double longitude_east) {
  const double phi = latitude * kRadPerDeg;
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi), tan_phi = std::tan(phi);
  const double tan2 = tan_phi * tan_phi, tan4 = tan2 * tan2;
  const double cos3 = cos_phi * cos_phi * cos_phi, cos5 = cos3 * cos_phi * cos_phi;
  const double w = 1 - kE2 * sin_phi * sin_phi;
  const double nu = kAf0 / std::sqrt(w);
  const double rho = kAf0 * (1 - kE2) / std::pow(w, 1.5);
  const double eta2 = nu / rho - 1;

  const double i = MeridionalArc(phi) + kFalseNorthing;
  const double ii = nu / 2 * sin_phi * cos_phi;
  const double iii = nu / 24 * sin_phi * cos3 * (5 - tan2 + 9 * eta2);
  const double iiia = nu / 720 * sin_phi * cos5 * (61 - 58 * tan2 + tan4);
  const double iv = nu * cos_phi;
  const double v = nu / 6 * cos3 * (nu / rho - tan2);
  const double vi = nu / 120 * cos5 * (5 - 18 * tan2 + tan4 + 14 * eta2 - 58 * tan2 * eta2);

  const double dl = (longitude_east - kOriginLongEast_deg) * kRadPerDeg;
  const double dl2 = dl * dl;
  GridPoint p;
  p.northing = static_cast<double>(base::RoundHalfEven(i + ii * dl2 + iii * dl2 * dl2 + iiia * dl2 * dl2 * dl2 + 0.5));
  p.easting = static_cast<double>(
      base::RoundHalfEven(kFalseEasting + iv * dl + v * dl2 * dl + vi * dl2 * dl2 * dl + 0.5));
  return p;
}

// The 100 km square index of a coordinate in hectometres.
long HundredKm(double x) { return base::RoundHalfEven((x - 500) / 1000); }

std::string LastDigits(double value) {
  return std::string(base::Right(base::Str(value), 3));
}

void FrameReadoutRow(int colour) { ui::FrameRow(4, colour, 0, 126); }

}  // namespace

GridSquare ParseGdSq(std::string& line, int colon, std::string_view callsign) {
  auto& s = station;
  line = base::Upper(line);
  s.trace_text = "Inside parseGdSq";
  const auto ch = [&](int n) { return Col(line, colon + n); };
  const auto call = [&](int n) { return CallCode(callsign, n); };

  GridSquare result;
  float longitude = 1480 - 20 * Code(ch(2));
  float latitude = 10 * Code(ch(3)) - 740;
  bool valid = false;
  if (IsDigit(ch(4)) && IsDigit(ch(5))) {
    longitude -= 2 * static_cast<float>(ch(4) - '0');
    latitude += static_cast<float>(ch(5) - '0');
    valid = true;
  }
  const bool six_chars = ch(8) == ']';
  if (!six_chars) {
    // The callsign spreads the stations of one square over it, so that
    // they do not all fall on one point.
    longitude = longitude - 0.5f - (call(3) + call(4) - 96) / 32;
    latitude = latitude + (call(1) + call(2) - 110) / 96;
    result.symbol_comment = "q" + std::string(MidFrom(line, colon + 7));
    result.precision = kFourCharPrecision;
  } else {
    longitude = longitude - (5 * Code(ch(6)) - 325) / 60 - 0.02f;
    latitude = latitude + (Code(ch(7)) - 65) * 2.5f / 60 + 0.01f;
    longitude -= (call(3) + call(4) - 110) / 1200;
    latitude += (call(1) + call(2) - 110) / 2400;
    result.symbol_comment = "?" + std::string(MidFrom(line, colon + 9));
    result.precision = kSixCharPrecision;
  }

  if (valid && std::fabs(latitude) < 90 && std::fabs(longitude) < 180) {
    const base::PositionText text = base::FormatPosition(latitude, longitude);
    const int blanked = six_chars ? 1 : 2;
    result.position = "/" + BlankDecimals(text.latitude, blanked) + "/" + BlankDecimals(text.longitude, blanked);
    if (base::On(s.cw_enabled)) base::AnnounceInMorse(Mid(line, colon + 2, 4));
  } else {
    result.position.clear();
    result.symbol_comment = "c";
  }
  s.trace_text = "GS done";
  return result;
}

std::string MaidenheadLocator(float latitude, float longitude) {
  // From the south-west corner of field AA: East-positive longitude + 180.
  const double east = std::clamp(180.0 - static_cast<double>(longitude), 0.0, 359.999999);
  const double north = std::clamp(static_cast<double>(latitude) + 90.0, 0.0, 179.999999);
  std::string locator(6, ' ');
  locator[0] = static_cast<char>('A' + static_cast<int>(east / 20));
  locator[1] = static_cast<char>('A' + static_cast<int>(north / 10));
  locator[2] = static_cast<char>('0' + static_cast<int>(std::fmod(east, 20) / 2));
  locator[3] = static_cast<char>('0' + static_cast<int>(std::fmod(north, 10)));
  locator[4] = static_cast<char>('a' + static_cast<int>(std::fmod(east, 2) * 12));
  locator[5] = static_cast<char>('a' + static_cast<int>(std::fmod(north, 1) * 24));
  return locator;
}

std::optional<std::string> NationalGridText(float latitude, float longitude) {
  if (!(latitude >= 49 && latitude <= 60 && longitude >= -2 && longitude <= 8)) return std::nullopt;
  const GridPoint p = ToNationalGrid(latitude, -static_cast<double>(longitude));
  // South or west of the grid's false origin there is no lettered square.
  if (p.easting < 0 || p.northing < 0) return std::nullopt;
  const long first = (static_cast<long>(base::Int(p.northing / 5000)) + 2) * 5 +
                     static_cast<long>(base::Int(p.easting / 5000)) + 3;
  const long second = (HundredKm(p.northing) % 5 + 1) * 5 + HundredKm(p.easting) % 5 + 1;
  const auto letter = [](long index) {
    return index >= 1 && index <= static_cast<long>(kSquareLetters.size()) ? kSquareLetters[index - 1] : ' ';
  };
  if (letter(first) == ' ' || letter(second) == ' ') return std::nullopt;
  return std::string{letter(first), letter(second)} + " " + LastDigits(p.easting) + " " + LastDigits(p.northing);
}

void NationalGridRef(float latitude, float longitude) {
  auto& ega = platform::host().ega;
  ega.Locate(4, 1);
  const std::optional<std::string> reference = NationalGridText(latitude, longitude);
  if (!reference) {
    ega.Print(std::string(15, ' '));
    FrameReadoutRow(12);
    return;
  }
  ega.Print(" NGR " + *reference);
  FrameReadoutRow(11);
}

}  // namespace zolt::nav
