// The configuration file: its 67 lines in order and number form, a write
// read back as the same settings, the extension question, and files that
// are short, broken or hostile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/state.h"
#include "core/dump.h"
#include "core/startup.h"
#include "files/config_file.h"
#include "files_fixture.h"

namespace zolt::files::testing {
namespace {

using base::station;

class ConfigFile : public FilesTest {
 protected:
  // The lines of the present settings with one (0-based) line replaced.
  static std::vector<std::string> ConfigLinesWith(int index, const std::string& text) {
    // The other lines repeat the present settings, so applying the result should change just the
    // setting under test.
    std::vector<std::string> lines = ConfigLines();
    lines[index] = text;
    return lines;
  }
  // A station with a setting of its own on every line.
  static void SetEverySetting() {
    auto& s = station;
    // The commas in this record, the beacon and the unproto path show that a text line is read
    // whole and not cut at a comma.
    s.posit_list[0].Assign("W3XYZ-9   221405 @221405/3858.70N/07629.50W-Annapolis, MD");
    s.latest_list[0].Assign("W3XYZ-9   221405 @221405/ZOLT 6.5 on line, with a comma");
    s.my_call = "W3XYZ-9  ";
    // Equal to the stamp in the record above, because reading puts the present stamp into the own
    // record. With another value the settings read back would differ from those written.
    s.stamp_recv = "221405 ";
    s.map_list_name = "MAPLIST.HF";
    s.tnc_port = "COM2:";
    s.link_mode = "TNC";
    s.aea_tnc = -1;
    s.kam_tnc = 0;
    s.tnc_present = -1;
    s.tnc_baud = "1200";
    s.loran_on = -1;
    // Has no exact binary form, so it also shows that the number is written as 38.975 and not with
    // the float's stray digits.
    s.view_lat = 38.975f;
    s.view_long = -2.25f;
    s.view_range = 16;
    s.max_period = 1800;
    s.unproto_path = "WIDE1-1,WIDE2-2";
    s.hf_band = -1;
    s.gps_on = -1;
    s.aux_port = "COM3:";
    s.gps_via_tnc = -1;
    s.hsp_on = -1;
    s.aux_baud = "4800";
    s.wx_on = -1;
    s.rain_gauge = 100;
    s.df_on = 99;
    s.streets_on = -1;
    s.aux_interval = 12.5f;
    s.aux_xmit_period = 900;
    s.dgps_on = -1;
    s.arnav_on = -1;
    s.time_zone = -8;
    s.zulu_clock = -1;
    s.beacons_only = 0;
    s.quiet_on = 0;
    s.screen_saver_on = -1;
    s.dx_mode = -1;
    s.cw_speed = 22;
    s.cw_freq_on = -1;
    s.feed_link = "feed:feed.example.net:14580";
    s.feed_passcode = "13023";
    s.feed_filter = "r/38.98/-76.49/50 b/W3*";
    s.todays_forms = base::kTrue;
    s.dx_band = 2;
    s.amtor_mode = -1;
    s.high_temp_limit = 101;
    s.low_temp_limit = -12.5f;
    s.rain_limit = 7;
    s.wind_limit = 45;
    s.wx_metric_entry = -1;
    s.alarm_range = 30;
    s.my_alias = "ECHO";
    s.digi_paths[1].Assign("N:WIDE1-1");
    s.digi_paths[13].Assign("R:RELAY,WIDE");
    s.view_keys[3] = {39.5f, 77.125f, 64};
    s.view_keys[9] = {-33.75f, -151.25f, 2048};
  }
};

TEST_F(ConfigFile, LinesComeInTheirOrderAndForms) {
  SetEverySetting();
  const std::vector<std::string> lines = ConfigLines();
  ASSERT_EQ(lines.size(), 71u);
  // line number (1-based) -> text
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "W3XYZ-9   221405 @221405/3858.70N/07629.50W-Annapolis, MD"},
      {2, "W3XYZ-9   221405 @221405/ZOLT 6.5 on line, with a comma"},
      {3, "MAPLIST.HF"},
      {4, "COM2:"},
      {5, "TNC"},
      {6, "-1 "},
      {7, " 0 "},
      {9, "1200"},
      {11, " 38.975 "},
      {12, "-2.25 "},
      {14, " 1800 , Maximum time period between packets"},
      {15, "WIDE1-1,WIDE2-2"},
      {16, ""},
      {19, "COM3:"},
      {24, " 100 "},
      {25, " 99 "},
      {27, " 12.5 "},
      {31, " 0 "},
      {35, " 0 "},
      {36, "-8 "},
      {42, " 22 "},
      {44, " 2 "},
      {47, "ECHO"},
      {48, "N:WIDE1-1"},
      {49, ""},
      {60, "R:RELAY,WIDE"},
      {61, "39.5,77.125,64"},
      {62, "0,0,0"},
      {67, "-33.75,-151.25,2048"},
      {68, "feed:feed.example.net:14580"},
      {69, "13023"},
      {70, "r/38.98/-76.49/50 b/W3*"},
      {71, "-1 "},
  };
  for (const auto& [number, text] : expected) EXPECT_EQ(lines[number - 1], text) << "line " << number;
}

TEST_F(ConfigFile, MaxPeriodLineReadsBackAsTheNumber) {
  station.max_period = 750;
  EXPECT_EQ(ConfigLines()[13], " 750 , Maximum time period between packets");
  // Set to 0 so that the 750 can come only from the line. The words after the comma are passed
  // over.
  station.max_period = 0;
  ApplyConfigLines(ConfigLinesWith(13, " 750 , Maximum time period between packets"));
  EXPECT_EQ(station.max_period, 750);
}

TEST_F(ConfigFile, DefaultWeatherAlarmsStandInPrintZones) {
  const std::string line = ConfigLines()[45];
  // 120, -60, 99, 99, 0 and 1024: digits from columns 2, 15, 30, 44, 58, 72.
  EXPECT_EQ(line, " 120          -60            99            99            0             1024 ");
  EXPECT_EQ(line.find("120"), 1u);
  EXPECT_EQ(line.find("-60"), 14u);
  EXPECT_EQ(line.find("1024"), 71u);
  // The values differ from those in the line, including a 5 where a 0 is expected, so a field that
  // was not read would show. The metric flag is fifth and the alarm range last.
  station.high_temp_limit = station.low_temp_limit = station.rain_limit = 0;
  station.wind_limit = station.alarm_range = station.wx_metric_entry = 5;
  ApplyConfigLines(ConfigLinesWith(45, line));
  EXPECT_EQ(station.high_temp_limit, 120);
  EXPECT_EQ(station.low_temp_limit, -60);
  EXPECT_EQ(station.rain_limit, 99);
  EXPECT_EQ(station.wind_limit, 99);
  EXPECT_EQ(station.wx_metric_entry, 0);
  EXPECT_EQ(station.alarm_range, 1024);
}

// These lines have no blanks around the numbers, unlike the single-number lines. View key k is at
// index 57 + k, so key 5 is index 62.
TEST_F(ConfigFile, SavedViewIsThreeNumbersJoinedByCommas) {
  station.view_keys[5] = {38.5f, 76.25f, 16};
  EXPECT_EQ(ConfigLines()[62], "38.5,76.25,16");
  station.view_keys[5] = {};
  ApplyConfigLines(ConfigLinesWith(62, "38.5,76.25,16"));
  EXPECT_EQ(station.view_keys[5].lat, 38.5f);
  EXPECT_EQ(station.view_keys[5].lon, 76.25f);
  EXPECT_EQ(station.view_keys[5].range, 16);
}

TEST_F(ConfigFile, WrittenAndReadBackGivesTheSameSettings) {
  SetEverySetting();
  ASSERT_EQ(WriteConfig(), 0);
  // The dump compares the whole state, and the lines kept below show that a second write would
  // give the same text.
  const std::string before = core::DumpText();
  const std::vector<std::string> written = ConfigLines();

  // Wipes the whole state, so the name to read and the stamp for the own record have to be set
  // again before ReadConfig.
  station = {};
  station.config_name = "\\CFIG63A.ZOL";
  station.stamp_recv = "221405 ";
  ReadConfig();
  EXPECT_EQ(station.error_code, 0);
  // Start-up takes the view read as the home view.
  station.home_lat = station.view_lat;
  station.home_long = station.view_long;
  station.home_range = station.view_range;
  EXPECT_EQ(core::DumpText(), before);
  EXPECT_EQ(ConfigLines(), written);
  EXPECT_EQ(station.my_call, "W3XYZ-9  ");
}

TEST_F(ConfigFile, AFileWithAPasscodeIsTheOwnersAloneAndAnOlderFileStillReads) {
  SetEverySetting();
  // Every file written on the way (the scratch copy first) is looked at as
  // each block goes in, under the usual mask that lets others read.
  const mode_t old_mask = ::umask(022);
  std::vector<mode_t> modes_while_written;
  auto calls = platform::SystemFileCalls();
  // real_write is copied as the lambda is made, before the assignment replaces calls.write, so the
  // call inside reaches the system's own write.
  calls.write = [&, real_write = calls.write](std::FILE* file, const char* data, size_t size) {
    // The mode is taken from the open descriptor, so it covers whichever file is being written,
    // under whatever name. Looking at the finished file alone would miss a scratch copy that was
    // open to others for a moment.
    struct stat info {};
    if (::fstat(fileno(file), &info) == 0) modes_while_written.push_back(info.st_mode & 0777);
    return real_write(file, data, size);
  };
  host().dir = std::make_unique<platform::StationDir>(root(), calls);
  ASSERT_EQ(WriteConfig(), 0);
  ::umask(old_mask);
  // Without this, the loop below would pass on an empty list if the replaced write were not used.
  ASSERT_FALSE(modes_while_written.empty());
  for (const mode_t mode : modes_while_written) EXPECT_EQ(mode, 0600u) << std::oct << mode;
  const auto written = fs::status(root() / "CFIG63A.ZOL").permissions();
  EXPECT_EQ(written & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  // A file of the 67 lines that came before the feed: the feed stays off.
  std::vector<std::string> older = ConfigLines();
  // Drops the three feed lines and the forms line, leaving indexes 0 to 66.
  older.resize(67);
  station = {};
  ApplyConfigLines(older);
  EXPECT_EQ(station.feed_link, "NONE");
  EXPECT_EQ(station.feed_passcode, "-1");
  EXPECT_EQ(station.aux_port, "COM3:") << "the lines before are read as ever";
}

TEST_F(ConfigFile, TodaysFormsLineComesAfterTheFeedAndAnOlderFileKeepsTheClassicForms) {
  SetEverySetting();
  const std::vector<std::string> whole = ConfigLines();
  // Seventy lines have the feed but not the forms line; sixty-seven have neither.
  for (const size_t kept : {size_t{70}, size_t{67}}) {
    std::vector<std::string> older = whole;
    older.resize(kept);
    // Reset in each round, so the 0 expected below is the default and not something left from
    // SetEverySetting or the round before.
    station = {};
    ApplyConfigLines(older);
    EXPECT_EQ(station.todays_forms, 0) << kept << " lines";
    EXPECT_EQ(station.my_alias, "ECHO") << "the lines before are read as ever";
  }
  station = {};
  ApplyConfigLines(whole);
  EXPECT_EQ(station.todays_forms, base::kTrue);
  EXPECT_EQ(station.feed_filter, "r/38.98/-76.49/50 b/W3*");
}

// The last line is ended too, not just parted from the one before.
TEST_F(ConfigFile, FileEndsEachLineWithCarriageReturnAndLineFeed) {
  ASSERT_EQ(WriteConfig(), 0);
  const std::string text = Read("CFIG63A.ZOL");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // The scratch copy the file was written through is gone.
  EXPECT_FALSE(fs::exists(root() / "CFIG63A.$$$"));
}

// Columns 11 to 17 take the present stamp, while the time after the @ stays as it was in the file.
// The callsign is the first nine columns, so K3ANP-12 gets one blank.
TEST_F(ConfigFile, OwnRecordTakesThePresentStampAndGivesTheCallsign) {
  station.stamp_recv = "221405 ";
  ApplyConfigLines({"K3ANP-12  010203 @010203/3858.40N/07629.80W-Home"});
  EXPECT_EQ(station.posit_list[0].Get(1, 26), "K3ANP-12  221405 @010203/3");
  EXPECT_EQ(station.my_call, "K3ANP-12 ");
}

TEST_F(ConfigFile, ControlAndNonAsciiBytesNeverReachARecord) {
  std::vector<std::string> lines(kConfigLineCount, "0");
  // Holds an escape sequence that clears a terminal screen, a bell and a byte above ASCII, any of
  // which would act on or spoil the display if kept.
  lines[0] = "K3ANP     010203 @010203/3858.40N/07629.80W-\x1b[2J\x07Home\xfa";
  lines[1] = "K3ANP     010203 @010203/Beacon\r\x01\xe9t\xe9";
  lines[5] = "RELAY\x00,WIDE\x7f";  // the unproto path, a text field
  ApplyConfigLines(lines);
  const std::string fields[] = {station.posit_list[0].str(), station.latest_list[0].str(),
                                station.unproto_path, station.my_call};
  for (const std::string& field : fields)
    for (const char c : field)
      EXPECT_TRUE(c >= ' ' && c <= '~')
          << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in " << field;
  // Each bad byte becomes one blank instead of being removed, so the columns after it do not move.
  // Columns 26 to 55 hold the 19 characters of the position, then the cleaned text.
  EXPECT_EQ(station.posit_list[0].Get(26, 30), "3858.40N/07629.80W- [2J Home  ");
}

// Tests the form alone: NOCALL passes, while a blank field, two characters or eleven without a gap
// do not. One literal is split because a 3 straight after \xe9 would be read as part of the hex
// escape.
TEST(ConfigFirstLine, CallsignOrNot) {
  const std::pair<const char*, bool> cases[] = {
      {"K3ANP-12  221405 @010203/3858.40N/07629.80W-Home", true},
      {"NOCALL    221405 @010203/0000.00N/00000.00W/NewUser", true},
      {"", false},
      {"          221405 @010203/3858.40N", false},
      {"\x01\x02\x03\x04", false},
      {"K\xe9"
       "3ANP",
       false},
      {"K3", false},
      {"K3ANP-12345", false},
  };
  for (const auto& [line, callsign] : cases) EXPECT_EQ(StartsWithCallsign(line), callsign) << line;
}

// The name is trimmed, and its capitals or small letters are kept, but it must be a MAPLIST name.
// Other text, a path included, gives MAPLIST.ZOL.
TEST_F(ConfigFile, MapListNameMustNameAMapList) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MAPLIST.HF", "MAPLIST.HF"},
      {"maplist.mob", "maplist.mob"},
      {"  MAPLIST.ZOL  ", "MAPLIST.ZOL"},
      {"US.MAP", "MAPLIST.ZOL"},
      {"", "MAPLIST.ZOL"},
      {"..\\..\\etc\\passwd", "MAPLIST.ZOL"},
  };
  for (const auto& [line, name] : cases) {
    // A value no case expects, so the default seen afterwards was set by the reading. The list
    // name is the third line, hence the two fillers before it.
    station.map_list_name = "x";
    ApplyConfigLines({"OWN", "OWN", line});
    EXPECT_EQ(station.map_list_name, name) << line;
  }
}

// A failed read changes nothing but the error and the current file name, so the user goes on with
// the settings in force.
TEST_F(ConfigFile, MissingFileLeavesErrorFiftyThreeAndTheSettings) {
  station.config_name = "\\CFIG63A.GPS";
  station.tnc_port = "COM4:";
  ReadConfig();
  EXPECT_EQ(station.error_code, 53);
  EXPECT_EQ(station.current_file, "\\CFIG63A.GPS");
  EXPECT_EQ(station.tnc_port, "COM4:");
}

TEST_F(ConfigFile, SavedWithExtensionGpsIsReadBackBySwitchGps) {
  station.tnc_baud = "4800";
  station.posit_list[0].Assign("N0CALL    221405 @221405/3858.40N/07629.80W-Home");
  Type("gps\r");
  SaveConfig();
  EXPECT_EQ(station.config_name, "\\CFIG63A.GPS");
  EXPECT_TRUE(fs::exists(root() / "CFIG63A.GPS"));

  // Starts from nothing, as a new run would, so the baud rate can come only from the file. The
  // save question and the start-up switch must build the same name for this to work.
  station = {};
  station.config_name = core::ConfigNameFrom("/GPS");
  ReadConfig();
  EXPECT_EQ(station.error_code, 0);
  EXPECT_EQ(station.tnc_baud, "4800");
}

TEST_F(ConfigFile, SaveMakesThePresentViewTheHomeView) {
  station.view_lat = 40;
  station.view_long = 75;
  station.view_range = 128;
  // A bare Enter answers the extension question and leaves the name at CFIG63A.ZOL.
  Type("\r");
  SaveConfig();
  EXPECT_TRUE(fs::exists(root() / "CFIG63A.ZOL"));
  EXPECT_EQ(station.home_lat, 40);
  EXPECT_EQ(station.home_long, 75);
  EXPECT_EQ(station.home_range, 128);
}

// An empty answer gives ZOL, not the extension of the present name. Otherwise a slash and outer
// blanks are dropped, letters become capitals, and the rest is cut or padded to three: mobile
// becomes MOB and hf becomes HF with a blank.
TEST_F(ConfigFile, ExtensionAnswers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\\CFIG63A.ZOL"},       {"GPS", "\\CFIG63A.GPS"},  {"/hf", "\\CFIG63A.HF "},
      {"mobile", "\\CFIG63A.MOB"}, {" wx ", "\\CFIG63A.WX "},
  };
  for (const auto& [answer, name] : cases)
    EXPECT_EQ(ConfigNameWithExtension("\\CFIG63A.GPS", answer), name) << answer;
}

TEST_F(ConfigFile, ShortFileSetsWhatItHoldsAndNotTheFirstRun) {
  Write("CFIG63A.ZOL",
        "N0ZLT     010101 @010101/3858.70N/07629.50W-\r\nN0ZLT     beacon\r\nMAPLIST.ZOL\r\nCOM2:\r\n");
  station.tnc_baud = "9600";
  ReadConfig();
  EXPECT_EQ(station.error_code, 0);
  EXPECT_EQ(station.my_call, "N0ZLT    ");
  EXPECT_EQ(station.tnc_port, "COM2:");
  EXPECT_EQ(station.tnc_baud, "9600");
}

TEST_F(ConfigFile, BrokenNumbersReadWithoutHarm) {
  // These three settings refuse an unusable value and keep the old one, so the old ones are noted
  // first.
  const float range_before = station.view_range;
  const float zone_before = station.time_zone;
  const float speed_before = station.cw_speed;
  std::vector<std::string> lines = ConfigLines();
  lines[5] = "abc";          // AeaTnc
  lines[10] = "1e999";       // ViewLat: huge
  lines[11] = "-1e999999";   // ViewLong: huge the other way
  lines[12] = "0";           // ViewRange: shows nothing
  lines[35] = "1e30";        // TimeZone
  lines[41] = "-3";          // Morse speed
  lines[45] = "x y z 1e40";  // weather alarms
  lines[60] = "1,2";         // a view without its range
  lines[61] = "nan,nan,nan";
  // Three outcomes: text that is no number gives 0, a huge number is held at 1e9 with its sign,
  // and a value its setting cannot use is refused. Range 0 is refused alone here; latitude and
  // longitude of the same view are still taken. The alarms are read by position, so the 1e40 after
  // three words lands in the fourth, the wind limit.
  ApplyConfigLines(lines);
  EXPECT_EQ(station.aea_tnc, 0);
  EXPECT_EQ(station.view_lat, 1e9f);
  EXPECT_EQ(station.view_long, -1e9f);
  EXPECT_EQ(station.view_range, range_before);
  EXPECT_EQ(station.time_zone, zone_before);
  EXPECT_EQ(station.cw_speed, speed_before);
  EXPECT_EQ(station.high_temp_limit, 0);
  EXPECT_EQ(station.wind_limit, 1e9f);
  EXPECT_EQ(station.view_keys[3].range, 0);
  EXPECT_EQ(station.view_keys[4].lat, 0);
}

TEST_F(ConfigFile, OverlongAndBinaryLinesStayInsideTheirRecords) {
  // Nine letters and a blank fill the 10-column callsign field, so the callsign is still found in
  // a line far longer than its record.
  std::string text = "AAAAAAAAA " + std::string(100000, 'A');
  text += "\r\n";
  // The length is given so that exactly these five bytes go in.
  text += std::string("\x01\x02\xff,\x1a", 5);  // Ctrl-Z ends a DOS text file
  text += "\r\nafter the end\r\n";
  Write("CFIG63A.ZOL", text);
  ReadConfig();
  EXPECT_EQ(station.error_code, 0);
  EXPECT_EQ(station.posit_list[0].Get(1, 10), "AAAAAAAAA ");
  EXPECT_EQ(station.my_call, "AAAAAAAAA");
  // From column 26 on, past the stamp written into columns 11 to 17, the record still holds the
  // line's own text.
  EXPECT_EQ(station.posit_list[0].Get(26, 5), "AAAAA");
  EXPECT_EQ(station.latest_list[0].Get(1, 3), "   ") << "control and non-ASCII bytes read as blanks";
  EXPECT_EQ(station.map_list_name, "MAPLIST.ZOL");
}

}  // namespace
}  // namespace zolt::files::testing
