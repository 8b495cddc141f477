// The position text forms of a record: degrees as the latitude and
// longitude texts of columns 26-33 and 35-43.
#pragma once

#include <string>

namespace zolt::base {

// Degrees (North and West positive) to the record's latitude text DDMM.mmN
// (8 characters) and longitude text DDDMM.mmW (9 characters). Minutes are
// cut after their second decimal, or rounded to it for a position that is
// written back into a record (the cursor's), where the cut would move a
// station read from its record by a hundredth of a minute.
struct PositionText {
  std::string latitude;
  std::string longitude;
};
enum class Minutes { kCut, kRounded };
PositionText FormatPosition(float latitude, float longitude, Minutes minutes = Minutes::kCut);

}  // namespace zolt::base
