// Reception end to end: monitor lines fed to the TNC port of a scripted run
// fill the station tables, and the dump shows every field in its columns.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"

namespace zolt::scripts {
namespace {

// A first run with no TNC questions (callsign, port 1, then defaults).
const std::string kSetUp =
    "clock 2026-12-22 14:05:00\n"
    "wait 1\n"
    "type n0zlt\nkey Enter\ntype 1\nkey Enter\n"
    "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "wait 5\n";

std::string StationCall(int n) {
  char call[16];
  std::snprintf(call, sizeof call, "K%dS%03d", n % 10, n);
  return call;
}

TEST(ReceptionScript, LongTrafficFillsTheTablesAndDropsTheOldest) {
  std::string script = kSetUp;
  for (int n = 1; n <= 100; ++n) {
    char line[160];
    std::snprintf(line, sizeof line, "tnc %s>ZOLT,RELAY*:!39%02d.%02dN/076%02d.50W-Station %d\nwait 1\n",
                  StationCall(n).c_str(), n % 60, n % 100, n % 60, n);
    script += line;
  }
  script += "dump state.txt\nquit\n";
  const RunResult run = RunScript("reception-long", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");

  // 100 stations heard: the oldest were dropped as each newcomer arrived.
  EXPECT_EQ(dump["PositCount"], "78");
  EXPECT_EQ(dump["LatestCount"], "78");
  const std::string first = dump["PositList[1]"];
  const std::string last = dump["PositList[78]"];
  ASSERT_EQ(first.size(), 80u);
  ASSERT_EQ(last.size(), 80u);
  EXPECT_EQ(first.substr(0, 9), "K3S023   ");
  EXPECT_EQ(last.substr(0, 9), "K0S100   ");
  // Columns: receive time 11-16, kind 18, no report time 19-24, position
  // 26-44 with the symbol, comment from 45.
  EXPECT_EQ(last.substr(9, 1), " ");
  EXPECT_EQ(last.substr(10, 4), "2214");
  EXPECT_EQ(last.substr(17, 1), "!");
  EXPECT_EQ(last.substr(18, 6), "******");
  EXPECT_EQ(last.substr(25, 8), "3940.00N");
  EXPECT_EQ(last.substr(33, 1), "/");
  EXPECT_EQ(last.substr(34, 9), "07640.50W");
  EXPECT_EQ(last.substr(43, 1), "-");
  EXPECT_NE(last.find("Station 100"), std::string::npos);
  // Every packet was counted in the column of the hour it was heard (14).
  const std::string hour = dump["HourIndex"];
  EXPECT_EQ(dump["HeardCounts[" + hour + "][0]"], "14");
  EXPECT_EQ(dump["HeardCounts[" + hour + "][78]"], "1");
  EXPECT_EQ(dump.count("PositList[79]"), 0u);
}

TEST(ReceptionScript, HostileLinesLeaveRecordsWhole) {
  std::string script = kSetUp;
  const std::string hostile[] = {
      "W1AW>ZOLT:", ">ZOLT:!", "W1AW>ZOLT:!99999999999999999999999999999999999999999",
      "W1AW>ZOLT:!3900.00N/07630.00W-\x01\x02\x7f\xff\xfe", "cmd:W1AW>ZOLT:!3900.00N/07630.00W-glued",
      "W1AW-15>ZOLT,A,B,C,D,E,F,G,H:@999999z9999.99S/99999.99E>999/999" + std::string(200, 'x'),
  };
  for (const std::string& line : hostile) script += "tnc " + line + "\nwait 1\n";
  script += "tnc " + std::string(5000, 'A') + "\nwait 2\ndump state.txt\nquit\n";
  const RunResult run = RunScript("reception-hostile", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");
  for (const auto& [name, value] : dump) {
    if (name.rfind("PositList[", 0) == 0 || name.rfind("HeaderList[", 0) == 0 ||
        name.rfind("TrackBuffer[", 0) == 0) {
      EXPECT_EQ(value.size(), 80u) << name;
    }
    if (name.rfind("LatestList[", 0) == 0 || name.rfind("AllList[", 0) == 0) {
      EXPECT_EQ(value.size(), 120u) << name;
    }
  }
}

// Lines heard while the CW COMMANDS menu (or the speed question it asks) is
// up, in a burst as it closes and within a second after it, are received
// once it is gone: every one counted in the hour's column and placed.
TEST(ReceptionScript, LinesHeardAroundTheCwMenuAreAllReceived) {
  struct Case {
    const char* name;
    const char* answer;  // the keys that answer the menu
    const char* setting;  // what the answer changed, as the dump shows it
    const char* value;
  };
  const Case cases[] = {
      {"enable", "key E\n", "CwEnabled", "-1"},
      {"disable", "key D\n", "CwEnabled", "0"},
      {"test", "key T\n", "CwEnabled", "0"},
      {"speed", "key S\nwait 0.5\ntype 20\nkey Enter\n", "CwSpeed", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = kSetUp + "wait 15\n";
    auto heard = [&](int n, const char* pause) {
      char line[160];
      std::snprintf(line, sizeof line, "tnc %s>ZOLT,RELAY*:!39%02d.00N/076%02d.50W-Station %d\n%s",
                    StationCall(n).c_str(), n, n, n, pause);
      script += line;
    };
    heard(1, "wait 1\n");
    script += "key C\nkey W\n";
    heard(2, "wait 0.3\n");
    heard(3, "");
    heard(4, "wait 0.3\n");
    script += c.answer;
    heard(5, "");
    heard(6, "wait 0.2\n");
    heard(7, "wait 0.5\n");
    heard(8, "wait 2\n");
    script += "dump state.txt\nquit\n";
    const RunResult run = RunScript(std::string("cw-menu-") + c.name, script);
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    auto dump = ReadDump(run / "state.txt");
    EXPECT_EQ(dump[c.setting], c.value);
    EXPECT_EQ(dump["PositCount"], "8");
    EXPECT_EQ(dump["LatestCount"], "8");
    const std::string hour = dump["HourIndex"];
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(dump["PositList[" + std::to_string(n) + "]"].substr(0, 6), StationCall(n)) << n;
      EXPECT_EQ(dump["HeardCounts[" + hour + "][" + std::to_string(n) + "]"], "1") << n;
    }
  }
}

}  // namespace
}  // namespace zolt::scripts
