// The telemetry page: definitions from the overheard and own messages, the
// readings scaled by their equations, the bit channels and the paging.
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "../decode/decode_fixture.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "screens/telemetry_page.h"

namespace zolt::screens {
namespace {

using base::Fit;
using base::Record120;
using decode::testing::DecodeTest;
using zolt::testing::ShowsText;

// A telemetry packet as the ALL list stores it: callsign, receipt stamp
// (hour and minute at columns 13-16), then the information field.
Record120 Packet(const std::string& serial, const std::string& readings, const std::string& bits) {
  return Record120("W3ABC     141020 T#" + serial + "," + readings + "," + bits);
}

// The data row of the page as it reads, built from its cells.
std::string Row(const std::string& serial, const std::vector<std::string>& analog,
                const std::vector<std::string>& bits) {
  const int analog_widths[] = {9, 9, 7, 7, 7};
  const int bit_widths[] = {7, 7, 7, 5, 5};
  std::string row = serial + " 1020";
  for (int i = 0; i < 5; ++i) row += Fit("  " + analog[i] + " ", analog_widths[i]);
  row += " ";
  for (int i = 0; i < 5; ++i) row += Fit(bits[i], bit_widths[i]);
  return row;
}

class Telemetry : public DecodeTest {
 protected:
  void Hold(const Record120& packet) { base::AppendAllList(packet); }
  void Overheard(int slot, const std::string& line) { station.mail_ring[slot].Assign(line); }
};

// Without definitions: the equations 0, 1, 0 show the readings as they
// are, the fifth column repeats the fourth, and bits equal to the default
// sense 1 show the channel names.
TEST_F(Telemetry, DefaultsShowTheRawReadings) {
  Hold(Packet("001", "010,020,030,040", "11011"));
  ShowTelemetry();
  EXPECT_EQ(station.screen_name, "TLM");
  EXPECT_TRUE(ShowsText(2, 3, " ZOLT TELEMETRY FOR DEFAULT TITLE", 15, platform::colour::kLightMagenta));
  EXPECT_TRUE(
      ShowsText(4, 1, "SER TIME Analog1  Analog2  Anlog3 Anlog4 Reltv4 Digtl1 Digtl2 Digtl3 Dig4 Dig5"));
  EXPECT_TRUE(
      ShowsText(5, 1, "         units1   units2   units3 units4 unts5  BIT    BIT    BIT    BIT  BIT"));
  EXPECT_TRUE(ShowsText(
      7, 1, Row("001", {"10", "20", "30", "40", "40"}, {"Digtl1", "Digtl2", "...    ", "Dig4", "Dig5"})));
}

// The latest definitions win: the own outgoing lines after the overheard
// messages. A short name list repeats its last name; a BITS text loses its
// message number before the title is taken.
TEST_F(Telemetry, DefinitionsScaleNameAndTitleTheChannels) {
  Overheard(1, "W3ABC    :PARM.Old1,Old2");
  Overheard(2, "W3ABC    :EQNS.0,0.5,0,0,1,0,0,1,0,0,1,0,1,0,5");
  station.out_msg_lines[1] = "W3ABC    :PARM.Volt,Amps,Temp";
  station.out_msg_count = 1;
  Overheard(3, "W3ABC    :BITS.10101,Solar Site{3");
  Hold(Packet("002", "100,020,030,004", "10100"));
  ShowTelemetry();
  EXPECT_TRUE(ShowsText(2, 3, " ZOLT TELEMETRY FOR Solar Site ", 15, platform::colour::kLightMagenta));
  EXPECT_TRUE(
      ShowsText(4, 1, "SER TIME Volt     Amps     Temp   Temp   Temp   Temp   Temp   Temp   Temp Temp "));
  // Column 1 halved; column 5 is 1 x 4 x 4 + 0 x 4 + 5 of the fourth reading.
  EXPECT_TRUE(ShowsText(
      7, 1, Row("002", {"50", "20", "30", "4", "21"}, {"Temp", "Temp", "Temp", "Temp", "...    "})));
}

// Today's packet of five readings and eight bits: the fifth column shows its
// own reading and the bits are read after the fifth comma; the classic
// packet beside it keeps its four readings and its bits.
TEST_F(Telemetry, FiveReadingsAndEightBitsKeepTheFifthAndTheirBits) {
  Hold(Record120("W3ABC     141020 T#005,199,000,255,073,123,01101001"));
  Hold(Packet("006", "010,020,030,040", "01101"));
  ShowTelemetry();
  EXPECT_TRUE(ShowsText(
      7, 1, Row("005", {"199", "0", "255", "73", "123"}, {"...    ", "Digtl2", "Digtl3", "...    ", "Dig5"})));
  EXPECT_TRUE(ShowsText(
      8, 1, Row("006", {"10", "20", "30", "40", "40"}, {"...    ", "Digtl2", "Digtl3", "...    ", "Dig5"})));
}

TEST_F(Telemetry, TwentyPacketsShowSixteenThenTheRestAfterThePrompt) {
  for (int i = 1; i <= 20; ++i) Hold(Packet(base::ZeroPad(i, 3), "001,002,003,004", "11111"));
  Hold(Record120("W3ABC     141020 T#021 not telemetry"));
  Hold(Record120("W3ABC     141020 plain beacon"));
  zolt::testing::TypeKeys("\r");
  ShowTelemetry();
  EXPECT_FALSE(platform::host().keyboard.Available());  // the prompt took the Enter
  for (int row = 7; row <= 10; ++row) EXPECT_TRUE(ShowsText(row, 1, base::ZeroPad(row + 10, 3))) << row;
  EXPECT_TRUE(ShowsText(11, 1, std::string(80, ' ')));
}

// Readings and coefficients that are no numbers read as 0.
TEST_F(Telemetry, UnreadableFieldsReadAsZero) {
  Overheard(1, "W3ABC    :EQNS.x,y,z,,,");
  Hold(Packet("0A3", "abc,-~!,   ,1e9", "2x\x01  "));
  ShowTelemetry();
  EXPECT_TRUE(ShowsText(
      7, 1, Row("0A3", {"0", "0", "0", "0", "0"}, {"...    ", "...    ", "...    ", "...    ", "...    "})));
}

}  // namespace
}  // namespace zolt::screens
