// The position text forms of a record: degrees as the latitude and
// longitude texts of columns 26-33 and 35-43.
#pragma once

#include <string>

namespace zolt::base {

// Degrees (North and West positive) to the record's latitude text DDMM.mmN
// (8 characters) and longitude text DDDMM.mmW (9 characters).
struct PositionText {
  std::string latitude;
  std::string longitude;
};
PositionText FormatPosition(float latitude, float longitude);

}  // namespace zolt::base
