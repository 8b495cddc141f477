// The telemetry page; see telemetry_page.h.
//
// A telemetry packet in an ALL list record (its information field starts at
// column 18): the serial at 20-22, analog readings 1-4 at 24-26, 28-30,
// 32-34 and 36-38, digital bits 1-5 at 40-44. The fifth analog column has
// no reading of its own: it shows the fourth through its own equation.
#include "screens/telemetry_page.h"

#include <array>
#include <string>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "decode/telemetry.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "ui/prompt.h"
#include "ui/screen_frame.h"

namespace zolt::screens {
namespace {

using base::Fit;
using platform::PrintInRow;
using Channels = decode::TelemetryChannels;

// The widths and rows below must stay in step with the ruler line in PrintHeader. Data rows fill 7
// to 22, under the names, units and ruler on rows 4 to 6.
constexpr int kChannels = Channels::kChannels;
constexpr int kAnalogColumns = Channels::kAnalogColumns;
constexpr int kBits = Channels::kBits;
constexpr int kRowsPerPage = 16;
constexpr int kFirstDataRow = 7;

// Holds kAnalogWidths followed by kBitWidths. A width changed here must change there too, or the
// readings drift away from their names.
constexpr std::array<int, kChannels> kHeaderWidths = {9, 9, 7, 7, 7, 7, 7, 7, 5, 5};
constexpr std::array<int, kAnalogColumns> kAnalogWidths = {9, 9, 7, 7, 7};
constexpr std::array<int, kBits> kBitWidths = {7, 7, 7, 5, 5};

void PrintHeader(const Channels& c) {
  std::string names = "SER TIME ";
  std::string units(9, ' ');
  for (int i = 0; i < kChannels; ++i) {
    names += Fit(c.names[i], kHeaderWidths[i]);
    units += Fit(i < kAnalogColumns ? c.units[i] : "BIT", kHeaderWidths[i]);
  }
  PrintInRow(4, 1, names);
  PrintInRow(5, 1, units);
  PrintInRow(6, 1, "--- ---- -------- -------- ------ ------ ------ ------ ------ ------ ---- ----");
}

// The fixed part is 8 characters, one less than the header's 9. Each analog field opens with a
// blank, and the single blank added after them makes up the difference, so both header and data
// reach the first bit at 9 + 39 = 48 characters.
std::string DataRow(const base::Record120& record, const Channels& c) {
  std::string row = std::string(record.Get(20, 3)) + " " + std::string(record.Get(13, 4));
  const bool five_readings = decode::HasFifthReading(record);
  const int readings = five_readings ? 5 : 4;
  // A fifth reading takes columns 40-42, which pushes the bits from 40 to 44.
  const int first_bit = five_readings ? 44 : 40;
  double x = 0;
  for (int column = 0; column < kAnalogColumns; ++column) {
    // With four readings x is left alone on the last pass, so column five puts reading four
    // through equation five.
    if (column < readings) x = base::Val(record.From(24 + 4 * column));
    // A quadratic: with a = 0, b = 2 and k = 10 a reading of 100 shows as 210.
    const auto& [a, b, k] = c.equations[column];
    row += Fit(" " + base::NumForm(a * x * x + b * x + k), kAnalogWidths[column]);
  }
  row += " ";
  for (int bit = 0; bit < kBits; ++bit) {
    const bool as_sense = base::Val(record.Get(first_bit + bit, 1)) == c.sense[bit];
    row += Fit(as_sense ? c.names[kAnalogColumns + bit] : "...    ", kBitWidths[bit]);
  }
  return row;
}

// Between pages: the prompt, then the rows blanked for the next page.
bool NextPage() {
  ui::Ask(">MORE.  Hit ENTER to continue");
  if (platform::host().quit_requested) return false;
  // All 16 rows are cleared because the next page may be shorter: of 20 packets the last 4 would
  // otherwise stand above 12 old ones.
  for (int row = kFirstDataRow; row < kFirstDataRow + kRowsPerPage; ++row)
    PrintInRow(row, 1, std::string(platform::Ega::kColumns, ' '));
  return true;
}

}  // namespace

void ShowTelemetry() {
  const auto& s = station;
  // 1.
  ui::DrawFrame("TLM", platform::colour::kLightMagenta);
  // 2.-5.
  const Channels channels = decode::LatestTelemetryChannels();
  ui::PrintOnBand(2, 3, " ZOLT TELEMETRY FOR " + channels.title, platform::colour::kLightMagenta);
  // 6., 7.
  PrintHeader(channels);
  // 8.
  int rows = 0;
  const int count = base::CountWithin(s.all_count, base::kAllCapacity);
  for (int i = 1; i <= count; ++i) {
    const auto& record = s.all_list[i];
    if (!decode::IsTelemetry(record)) continue;
    // Tested only once another telemetry record has turned up, so exactly 16 packets end without a
    // prompt.
    if (rows == kRowsPerPage) {
      if (!NextPage()) return;
      rows = 0;
    }
    PrintInRow(kFirstDataRow + rows, 1, DataRow(record, channels));
    ++rows;
  }
  if (platform::host().driver) platform::host().driver->Present();
}

}  // namespace zolt::screens
