// Degrees written as a record's latitude and longitude texts.
#include "base/position_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace zolt::base {
namespace {

struct FormatCase {
  float latitude, longitude;
  const char* lat_text;
  const char* long_text;
};

TEST(PositionText, FormatPositionWritesRecordTexts) {
  const std::vector<FormatCase> cases = {
      {-38.25f, 76.5f, "3815.00S", "07630.00W"},   {38.98517f, -76.49083f, "3859.11N", "07629.44E"},
      {0.4999997f, 0.0f, "0029.99N", "00000.00W"},  // minutes 29.99998: cut, not rounded
      {0.0f, 179.5f, "0000.00N", "17930.00W"},     {-0.5f, -0.25f, "0030.00S", "00015.00E"},
      {-34.0f, -135.0f, "3400.00S", "13500.00E"},  // whole degrees, not 33 60.00
  };
  for (const auto& c : cases) {
    const PositionText text = FormatPosition(c.latitude, c.longitude);
    EXPECT_EQ(text.latitude, c.lat_text) << c.latitude;
    EXPECT_EQ(text.longitude, c.long_text) << c.longitude;
  }
}

}  // namespace
}  // namespace zolt::base
