// Telemetry: the channel definitions (names, units, equations, bit sense
// and title) heard in messages, by which the telemetry page scales the raw
// readings of the telemetry packets held in the ALL list.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/record.h"

namespace zolt::decode {

// The next comma-separated field of a definition list from `position`
// (1-based), which moves past the comma. A message number "{x" at the end
// of the list is no part of it. The last field is given again for every
// further call; a position beyond the end gives an empty field.
std::string NextListField(std::string_view list, int& position);

// The channels as the page uses them.
struct TelemetryChannels {
  static constexpr int kChannels = 10;
  static constexpr int kAnalogColumns = 5;
  static constexpr int kBits = 5;
  std::array<std::string, kChannels> names, units;
  std::array<std::array<double, 3>, kAnalogColumns> equations{};  // a, b, c
  std::array<double, kBits> sense{};
  std::string title;
};

// The channels by the latest definitions: the overheard messages, then the
// own outgoing lines; the last one found wins.
TelemetryChannels LatestTelemetryChannels();

// Whether an ALL list record holds a telemetry packet.
bool IsTelemetry(const base::Record120& record);

// Today's packets carry a fifth reading (at 40-42, "," at 43) and eight
// bits from column 44, of which the page shows the first five.
bool HasFifthReading(const base::Record120& record);

}  // namespace zolt::decode
