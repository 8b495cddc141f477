// The simulator's generated traffic, decoded back by a small reader of its
// own written from the rules of today's forms (not the station's decoders):
// the share of each form, each position where the generator put it, and
// the classic mix in the classic forms only.
#include "tncsim/traffic_mix.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace zolt::tncsim {
namespace {

// Decodes each generated packet a second time and compares the result with the form and position
// recorded in its MixPacket. ReadLine picks the form from the first information character and
// passes the rest to ReadPosition or ReadEncoded, which give signed degrees, north and east
// positive. The test of today's shares runs Stamped first, since the fixed offsets count a
// filled-in time. The classic test checks its forms at their own offsets instead of calling
// ReadLine.
struct Fix {
  double lat, lon;
};

int Digits(const std::string& text, size_t at, size_t n) { return std::stoi(text.substr(at, n)); }

// "DDMM.mmN/DDDMM.mmW" at `at`.
Fix ReadPlain(const std::string& p) {
  // Two digits of degrees, then five characters of minutes: "3906.00N" gives 39 + 6.00 / 60 =
  // 39.1.
  const double lat = Digits(p, 0, 2) + std::stod(p.substr(2, 5)) / 60;
  const double lon = Digits(p, 9, 3) + std::stod(p.substr(12, 5)) / 60;
  return {p[7] == 'S' ? -lat : lat, p[17] == 'W' ? -lon : lon};
}

double ReadBase91(const std::string& p, size_t at) {
  double value = 0;
  // '!' is digit 0 and '{' is 90, most significant digit first, so the largest value is 91^4 - 1 =
  // 68574960.
  for (size_t i = 0; i < 4; ++i) value = value * 91 + (static_cast<unsigned char>(p[at + i]) - 33);
  return value;
}

Fix ReadCompressed(const std::string& p) {
  // p[0] is the symbol table character, so latitude starts at 1 and longitude at 5. Latitude
  // counts down from the north pole and longitude eastwards from 180 W: "!!!!" in both gives 90,
  // -180.
  return {90 - ReadBase91(p, 1) / 380926, -180 + ReadBase91(p, 5) / 190463};
}

// A plain or compressed position: compressed when it starts with no digit.
Fix ReadPosition(const std::string& p) {
  return std::isdigit(static_cast<unsigned char>(p[0])) ? ReadPlain(p) : ReadCompressed(p);
}

Fix ReadEncoded(const std::string& destination, const std::string& info) {
  int digit[6];
  bool flag[6];
  for (int i = 0; i < 6; ++i) {
    const char c = destination[static_cast<size_t>(i)];
    // A letter from 'P' up holds a digit and a set flag: 'S' is 3 with the flag, '3' is 3 without
    // it.
    flag[i] = c >= 'P';
    digit[i] = flag[i] ? c - 'P' : c - '0';
  }
  double lat = digit[0] * 10 + digit[1] + (digit[2] * 10 + digit[3] + (digit[4] * 10 + digit[5]) / 100.0) / 60;
  if (!flag[3]) lat = -lat;
  // Bytes are counted from 1 with the type character as the first, so b(2) is info[1]; each was
  // sent with 28 added.
  const auto b = [&](size_t i) { return static_cast<unsigned char>(info[i - 1]) - 28; };
  int degrees = b(2) + (flag[4] ? 100 : 0);
  // The degree byte folds two ranges: 185 stands for 105, and 195 for 5. Below, minutes 0 to 9
  // come as 60 to 69.
  if (degrees >= 180 && degrees <= 189) degrees -= 80;
  if (degrees >= 190 && degrees <= 199) degrees -= 190;
  int minutes = b(3);
  if (minutes >= 60) minutes -= 60;
  double lon = degrees + (minutes + b(4) / 100.0) / 60;
  if (flag[5]) lon = -lon;
  return {lat, lon};
}

struct Read {
  Form form;
  std::optional<Fix> fix;
};

Read ReadLine(const std::string& line) {
  const size_t gt = line.find('>'), colon = line.find(':');
  // The destination ends at the path's comma, or at the colon when there is no path.
  const std::string destination = line.substr(gt + 1, line.find_first_of(",:", gt) - gt - 1);
  const std::string info = line.substr(colon + 1);
  switch (info[0]) {
    case '`':
    case '\'':
      return {Form::kDestination, ReadEncoded(destination, info)};
    case '!':
    case '=': {
      const Fix f = ReadPosition(info.substr(1));
      return {std::isdigit(static_cast<unsigned char>(info[1])) ? Form::kPlain : Form::kCompressed, f};
    }
    case '@':
    case '/':
      return {Form::kPlain, ReadPosition(info.substr(8))};
    case ';':
      // Skips the ';', nine columns of name, the live mark and seven characters of time: 1 + 9 + 1
      // + 7 = 18.
      return {Form::kObject, ReadPosition(info.substr(18))};
    case ')':
      // The search starts after the ')' and three characters of name, so a '!' or '_' among those
      // is not taken for the mark.
      return {Form::kItem, ReadPosition(info.substr(info.find_first_of("!_", 4) + 1))};
    case '}':
      // The inner packet has a header of its own, so it is read as a whole line; its fix is kept
      // and its form dropped.
      return {Form::kThirdParty, ReadLine(info.substr(1)).fix};
    case '>':
      return {Form::kStatus, std::nullopt};
    default:
      // Any other first character counts as a message, so a position sent with a wrong type
      // character fails the comparison of forms.
      return {Form::kMessage, std::nullopt};
  }
}

// {utc} and {time} as the simulator prints them.
std::string Stamped(std::string line) {
  for (const std::string name : {"{utc}", "{time}"})
    for (size_t at; (at = line.find(name)) != std::string::npos;) line.replace(at, name.size(), "021405");
  return line;
}

TEST(TrafficMix, TodaysMixHasTheSharesOfTodaysNetworkAndEachPositionDecodesWhereItWasPut) {
  const std::vector<MixPacket> packets = GenerateMix(Mix::kToday, 240);
  std::map<Form, int> counts;
  for (const MixPacket& p : packets) {
    SCOPED_TRACE(p.line);
    const std::string line = Stamped(p.line);
    ASSERT_LE(line.size(), 128u);
    for (const char c : line) EXPECT_TRUE(c >= 0x1C && c != 0x7F) << "no line end or NUL inside a packet";
    const Read read = ReadLine(line);
    EXPECT_EQ(read.form, p.form);
    ++counts[read.form];
    if (p.form == Form::kStatus || p.form == Form::kMessage) continue;
    ASSERT_TRUE(read.fix);
    // Half of a hundredth of a minute, about 0.000083 degrees, is the most that rounding to two
    // decimals can move a coordinate.
    EXPECT_NEAR(read.fix->lat, p.lat, 0.01 / 60 / 2);
    EXPECT_NEAR(read.fix->lon, p.lon, 0.01 / 60 / 2);
    EXPECT_NEAR(p.lat, 39.1, 0.5) << "around the demonstration area";
    EXPECT_NEAR(p.lon, -76.55, 0.5);
  }
  // The expected counts add up to all 240 packets: 80 + 60 + 50 + 5 * 10.
  EXPECT_EQ(counts[Form::kDestination], 80) << "a third";
  EXPECT_EQ(counts[Form::kCompressed], 60) << "a quarter";
  EXPECT_EQ(counts[Form::kPlain], 50);
  for (const Form f : {Form::kObject, Form::kItem, Form::kThirdParty, Form::kStatus, Form::kMessage})
    EXPECT_EQ(counts[f], 10);
}

TEST(TrafficMix, TodaysDestinationsAreSoftwareIdentifiersOrEncodedLatitudesAndMessagesCarryIds) {
  int with_control_bytes = 0;
  for (const MixPacket& p : GenerateMix(Mix::kToday, 240)) {
    SCOPED_TRACE(p.line);
    const std::string destination = p.line.substr(p.line.find('>') + 1, 6);
    const std::string info = p.line.substr(p.line.find(':') + 1);
    if (p.form == Form::kDestination) {
      with_control_bytes += info.find_first_of("\x1C\x1D\x1E\x1F") != std::string::npos;
      continue;
    }
    EXPECT_EQ(destination.substr(0, 3), "APZ");
    if (p.form != Form::kMessage) continue;
    ASSERT_GE(info.size(), 11u);
    EXPECT_EQ(info[10], ':') << "a 9-character addressee";
    // Without a '{' rfind gives npos, and npos + 1 is 0: the whole text of 11 or more characters
    // becomes the id and fails the length check.
    const std::string id = info.substr(info.rfind('{') + 1);
    EXPECT_TRUE(id.size() >= 1 && id.size() <= 5) << id;
    for (const char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
  }
  EXPECT_GT(with_control_bytes, 0) << "slow stations put bytes 0x1C-0x1F in their field";
}

TEST(TrafficMix, ClassicMixUsesTheClassicFormsOnly) {
  for (const MixPacket& p : GenerateMix(Mix::kClassic, 240)) {
    SCOPED_TRACE(p.line);
    EXPECT_NE(p.line.find(">ZOLT,"), std::string::npos);
    const std::string info = Stamped(p.line.substr(p.line.find(':') + 1));
    switch (p.form) {
      case Form::kPlain: {
        const bool timed = info[0] == '@';
        ASSERT_TRUE(timed || info[0] == '!');
        const Fix f = ReadPlain(info.substr(timed ? 8 : 1));
        EXPECT_NEAR(f.lat, p.lat, 0.01 / 60 / 2);
        EXPECT_NEAR(f.lon, p.lon, 0.01 / 60 / 2);
        break;
      }
      case Form::kObject:
        EXPECT_EQ(info[9], '*') << "the name, then the live mark";
        // Classic objects have no ';' in front, so the position starts at 17 and not at 18.
        EXPECT_NEAR(ReadPlain(info.substr(17)).lat, p.lat, 0.01 / 60 / 2);
        break;
      case Form::kMessage:
        EXPECT_EQ(info[9], ':');
        EXPECT_EQ(info[info.size() - 2], '{') << "a one-digit number";
        break;
      default:
        EXPECT_EQ(p.form, Form::kStatus);
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(info[0])));
    }
  }
}

}  // namespace
}  // namespace zolt::tncsim
