// Today's network end to end: one packet of each form stations send today
// (tests/scripts/data/today: raw bytes and CR LF ends, as a TNC prints
// them), fed to the TNC port of a station set up as a first run leaves it
// (destination filter on), each placed where an independent decoder puts
// it, with the course, speed, altitude and range its record holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace zolt::scripts {
namespace {

const fs::path kToday = fs::path(ZOLT_SOURCE_DIR) / "tests" / "scripts" / "data" / "today";
constexpr double kKnotsPerMph = 1 / 1.150779;

// A first run, then time for the TNC set-up to finish before traffic comes.
const std::string kSetUp = kFirstRunWithTnc + "wait 25\n";

struct Expected {
  std::string name;
  double latitude = 0, longitude = 0;  // degrees, north and east positive
  std::string also;                    // "42 MPH, course 88", "alt 11999 ft", "range 20 miles"
};

std::vector<Expected> ReadExpected() {
  std::vector<Expected> rows;
  std::istringstream in(ReadFile(kToday / "expected.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    fields.resize(5);
    rows.push_back({fields[1], std::stod(fields[2]), std::stod(fields[3]), fields[4]});
  }
  return rows;
}

// The lines of the examples, as the TNC delivers them: the first half one
// every two seconds, the rest in a burst.
std::string ExampleTraffic() {
  const std::string bytes = ReadFile(kToday / "examples.tnc");
  std::string script;
  int n = 0;
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    script += "tnc " + bytes.substr(start, end - start) + "\n";
    script += ++n < 9 ? "wait 2\n" : "wait 0.2\n";
  }
  return script + "wait 3\n";
}

// Degrees of a record's position, north and east positive.
double RecordLatitude(const std::string& record) {
  const double degrees = std::stod(record.substr(25, 2)) + std::stod(record.substr(27, 5)) / 60;
  return record[32] == 'S' ? -degrees : degrees;
}
double RecordLongitude(const std::string& record) {
  const double degrees = std::stod(record.substr(34, 3)) + std::stod(record.substr(37, 5)) / 60;
  return record[42] == 'W' ? -degrees : degrees;
}

// The number before `unit` in an expectation ("42 MPH"), or after `label`.
std::optional<double> NumberBefore(const std::string& text, const std::string& unit) {
  const auto at = text.find(unit);
  if (at == std::string::npos || at < 2) return std::nullopt;
  const auto start = text.find_last_of(' ', at - 2);
  return std::stod(text.substr(start == std::string::npos ? 0 : start + 1));
}
std::optional<double> NumberAfter(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return std::nullopt;
  return std::stod(text.substr(at + label.size()));
}

std::string FindRecord(const std::map<std::string, std::string>& dump, std::string name) {
  name.resize(10, ' ');
  for (const auto& [key, value] : dump)
    if (key.starts_with("PositList[") && value.substr(0, 10) == name) return value;
  return "";
}

bool HoldsControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  return false;
}

TEST(TodayScript, EachExampleIsPlacedWithWhatItsRecordHolds) {
  const std::string script = kSetUp + ExampleTraffic() + "screenshot map.png\ndump state.txt\nquit\n";
  const RunResult run = RunScript("today-examples", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::string dump_text = ReadFile(run / "state.txt");
  const auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump.at("BeaconsOnly"), "-1") << "a first run leaves the destination filter on";

  const std::vector<Expected> expected = ReadExpected();
  ASSERT_EQ(expected.size(), 17u);
  for (const Expected& e : expected) {
    const std::string record = FindRecord(dump, e.name);
    ASSERT_EQ(record.size(), 80u) << e.name << " has no record";
    // Within a hundredth of a minute (and the rounding of the decimals given).
    EXPECT_NEAR(RecordLatitude(record), e.latitude, 0.0105 / 60) << record;
    EXPECT_NEAR(RecordLongitude(record), e.longitude, 0.0105 / 60) << record;
    if (const auto mph = NumberBefore(e.also, " MPH")) {
      ASSERT_EQ(record[47], '/') << record;
      EXPECT_NEAR(std::stod(record.substr(48, 3)), *mph * kKnotsPerMph, 1.0) << record;
    }
    if (const auto course = NumberAfter(e.also, "course ")) {
      EXPECT_EQ(std::stod(record.substr(44, 3)), *course) << record;
    }
    if (const auto feet = NumberAfter(e.also, "alt ")) {
      const auto at = record.find("/A=");
      ASSERT_NE(at, std::string::npos) << record;
      EXPECT_NEAR(std::stod(record.substr(at + 3, 6)), *feet, 1.0) << record;
    }
    if (const auto miles = NumberAfter(e.also, "range ")) {
      char range[8];
      std::snprintf(range, sizeof range, "RNG%04d", static_cast<int>(*miles));
      EXPECT_EQ(record.substr(44, 7), range) << record;
    }
  }
  // The destination-encoded packets whose bytes hold 0x1C-0x1F decoded, and
  // nothing the station keeps holds a control character.
  EXPECT_EQ(FindRecord(dump, "N0TSH").substr(17, 35), "!******/2333.03S/04638.00W[000/000 ");
  EXPECT_FALSE(HoldsControlCharacter(dump_text));
  EXPECT_GT(ReadPng(run / "map.png").width, 0);
}

// A killed object or item of today's form leaves its entry as a classic
// kill does: kind "-", the position kept.
TEST(TodayScript, TodaysKillsAreKilledAsClassicOnes) {
  const std::string script = kSetUp +
                             "tnc N0TSF>APZ016:;MARATHON *221830z/9(HZ<Q[cE   finish line\nwait 2\n"
                             "tnc N0TSP>APZ016:)AID#7!3857.00N/07629.00WA first aid\nwait 2\n"
                             "tnc W3OBJ>ZOLT:MEETING  *092345z3859.11N/07629.45W/ object\nwait 2\n"
                             "dump live.txt\n"
                             "tnc N0TSF>APZ016:;MARATHON _221840z/9(HZ<Q[cE   finish line\nwait 2\n"
                             "tnc N0TSP>APZ016:)AID#7_3857.00N/07629.00WA first aid\nwait 2\n"
                             "tnc W3OBJ>ZOLT:MEETING  _092345z3859.11N/07629.45W/ object\nwait 2\n"
                             "dump killed.txt\nquit\n";
  const RunResult run = RunScript("today-kills", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const auto live = ReadDump(run / "live.txt");
  const auto killed = ReadDump(run / "killed.txt");
  EXPECT_EQ(killed.at("PositCount"), live.at("PositCount"));
  for (const std::string name : {"MARATHON", "AID#7", "MEETING"}) {
    const std::string before = FindRecord(live, name);
    const std::string after = FindRecord(killed, name);
    ASSERT_EQ(before.size(), 80u) << name;
    ASSERT_EQ(after.size(), 80u) << name;
    EXPECT_EQ(before[17], '*') << before;
    EXPECT_EQ(after[17], '-') << after;
    EXPECT_EQ(after.substr(25, 18), before.substr(25, 18)) << after;
  }
}

}  // namespace
}  // namespace zolt::scripts
