// Degrees written as a record's position texts.
#include "base/position_text.h"

#include <cmath>

#include "base/number.h"

namespace zolt::base {
namespace {

// Minutes as two digits, a point and two decimals: the 7-digit decimal text
// of the value cut (not rounded) after the second decimal.
std::string MinutesText(float minutes) {
  std::string text(base::Trim(base::Str(minutes)));
  if (text.find('E') != std::string::npos) text = "0";
  const std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
  while (whole.size() < 2) whole.insert(whole.begin(), '0');
  decimals.resize(2, '0');
  return whole.substr(whole.size() - 2) + "." + decimals;
}

// One coordinate: degrees with `degree_digits` digits, minutes and the
// hemisphere letter (`positive` for 0 or more, `negative` below).
std::string CoordinateText(float degrees, int degree_digits, char positive, char negative, Minutes form) {
  const float whole = std::floor(degrees);
  float minutes;
  float shown;
  char letter;
  if (whole >= 0) {
    minutes = (degrees - whole) * 60.0f;
    shown = whole;
    letter = positive;
  } else {
    minutes = 60.0f * (whole + 1.0f - degrees);
    shown = std::fabs(whole + 1.0f);
    letter = negative;
  }
  if (form == Minutes::kRounded) minutes = static_cast<float>(base::RoundHalfAway(minutes * 100.0) / 100.0);
  // A whole negative degree would read as 60 minutes of the degree before
  // it (-135 as 134 60.00), and minutes rounded up to 60 likewise: it is
  // the next whole degree.
  if (minutes >= 60.0f) {
    minutes = 0;
    shown += 1;
  }
  return base::ZeroPad(static_cast<long>(shown), degree_digits) + MinutesText(minutes) + letter;
}

}  // namespace

PositionText FormatPosition(float latitude, float longitude, Minutes minutes) {
  return {CoordinateText(latitude, 2, 'N', 'S', minutes), CoordinateText(longitude, 3, 'W', 'E', minutes)};
}

}  // namespace zolt::base
