// DX mode: spots placed by grid square or call prefix, the band filter,
// cluster users placed from their location lines, the DX mail lines, the
// announcements, the Morse announcement, and the prefix table itself.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../base/test_host.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "decode/dx_cluster.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "decode_fixture.h"
#include "platform/serial.h"
#include "screens/morse.h"

namespace zolt::decode::testing {
namespace {

using base::Fit;

// A small prefix table, sorted as the station reads it.
constexpr const char* kPrefixes =
    "#2,42,75\r\n#3,40,77\r\n#4,34,83\r\n*3,45,79\r\nJA,36,-138\r\nK,38,92\r\nKH6,21,157\r\nEND,0,0\r\n";

// The information field of a spot as a cluster sends it: the frequency
// right-aligned with its decimal point at column 23, the DX callsign at
// 27, the comment at 40.
std::string SpotInfo(const std::string& frequency, const std::string& dx_call, const std::string& comment) {
  std::string info = Fit("DX de W3LPL:", 16);
  info += std::string(23 - 17 - frequency.find('.'), ' ') + frequency;
  return Fit(info, 26) + Fit(dx_call, 13) + Fit(comment, 30) + "1200Z";
}

class DxCluster : public DecodeTest {
 protected:
  void SetUp() override {
    DecodeTest::SetUp();
    root_ = std::filesystem::temp_directory_path() /
            ("zolt-dx-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    platform::host().dir = std::make_unique<platform::StationDir>(root_);
    WriteFile("dxcalls.dat", kPrefixes);
    auto port = std::make_unique<platform::MemorySerialPort>();
    tnc_ = port.get();
    platform::host().tnc_port = std::move(port);
    station.dx_mode = base::kTrue;
  }
  void TearDown() override {
    platform::host().dir.reset();
    std::filesystem::remove_all(root_);
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  // Lines from the cluster to its connected user KB3XYZ, through the TNC.
  void Receive(const std::string& info) {
    tnc_->Feed("W3LPL>KB3XYZ:" + info + "\r");
    ReceiveLines();
  }
  // The DX station's record, or none.
  const base::Record80* Posit(const std::string& call) {
    const int i = base::FindPosit(call);
    return i > 0 ? &std::as_const(station.posit_list)[i] : nullptr;
  }

  std::filesystem::path root_;
  platform::MemorySerialPort* tnc_ = nullptr;
};

TEST(DxPrefixKey, UsAndCanadianCallsGoByCallArea) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"K4XYZ", "#4"},      {"N3ABC", "#3"},  {"AA2AB", "#2"}, {"WB2XYZ", "#2"},
      {"KH6XX", "KH6XX"},   {"VE3ABC", "*3"}, {"VA7XY", "*7"}, {"AL7AB", "AL7AB"},
      {"JH1ABC", "JH1ABC"}, {"k4xyz", "#4"},  {"W", "W"},      {"", ""}};
  for (const auto& [call, key] : cases) EXPECT_EQ(DxPrefixKey(call), key) << call;
}

// Each spot lands within the jitter (-2..2 latitude, -3..3 longitude) of
// its prefix's place, with the spot symbol and the spot's marker.
TEST_F(DxCluster, SpotIsPlacedByItsCallPrefix) {
  struct Case {
    const char* call;
    float latitude, longitude;
  };
  const std::vector<Case> cases = {{"K4XYZ", 34, 83},  {"N3ABC", 40, 77},  {"AA2AB", 42, 75},
                                   {"KH6XX", 21, 157}, {"VE3ABC", 45, 79}, {"JH1ABC", 36, -138}};
  for (const auto& c : cases) {
    Receive(SpotInfo("14025.0", c.call, "cq test"));
    const base::Record80* r = Posit(c.call);
    ASSERT_NE(r, nullptr) << c.call;
    const PositFix fix = ReadPositRecord(*r);
    EXPECT_LE(std::fabs(fix.latitude - c.latitude), 2.01f) << c.call;
    EXPECT_LE(std::fabs(fix.longitude - c.longitude), 3.01f) << c.call;
    EXPECT_EQ(r->Get(18, 8), "*ByCall/") << c.call;
    EXPECT_EQ(r->Get(44, 8), "ccq test") << c.call;
  }
}

TEST_F(DxCluster, GridSquareInTheCommentPlacesTheSpotInIt) {
  Receive(SpotInfo("50125.0", "XE1ABC", "FM18 ES strong"));
  const base::Record80* r = Posit("XE1ABC");
  ASSERT_NE(r, nullptr);
  const PositFix fix = ReadPositRecord(*r);
  EXPECT_GE(fix.latitude, 38);
  EXPECT_LE(fix.latitude, 39);
  EXPECT_GE(fix.longitude, 76);
  EXPECT_LE(fix.longitude, 78);
  EXPECT_EQ(r->Get(44, 14), "qFM18 ES stron");
}

TEST_F(DxCluster, IslandSpotGetsTheIslandSymbol) {
  Receive(SpotInfo("14260.0", "KH6XX", "IOTA OC-019"));
  ASSERT_NE(Posit("KH6XX"), nullptr);
  EXPECT_EQ(Posit("KH6XX")->At(44), 'i');
}

// On the ALL screen a spot shows on its row, and stays there when the
// screen is drawn again for its position.
TEST_F(DxCluster, SpotsShowOnTheAllScreen) {
  station.screen_name = "ALL";
  const std::string first = SpotInfo("14025.0", "K4XYZ", "cq");
  const std::string second = SpotInfo("14026.0", "JA1ZZZ", "up 2");
  Receive(first);
  Receive(second);
  EXPECT_TRUE(zolt::testing::ShowsText(6, 1, first));
  EXPECT_TRUE(zolt::testing::ShowsText(7, 1, second));
}

TEST_F(DxCluster, SameSpotTwiceIsStoredOnce) {
  const std::string spot = SpotInfo("14025.0", "K4XYZ", "cq");
  Receive(spot);
  Receive(spot);
  EXPECT_EQ(station.all_count, 1);
  EXPECT_EQ(station.all_list[1].Trimmed(), spot);
}

TEST_F(DxCluster, BandFilterPassesOnlyItsSpots) {
  struct Case {
    int band;
    const char* frequency;
    bool passes;
  };
  const std::vector<Case> cases = {{1, "14025.0", true},  {1, "144300.0", false}, {2, "14025.0", false},
                                   {2, "144300.0", true}, {1, "28450.0", true},   {2, "28450.0", true},
                                   {0, "144300.0", true}};
  for (const auto& c : cases) {
    station.dx_band = static_cast<float>(c.band);
    const std::string call = std::string("K4B") + std::to_string(c.band) + std::string(c.frequency, 3);
    Receive(SpotInfo(c.frequency, call, "x"));
    EXPECT_EQ(Posit(call) != nullptr, c.passes) << c.band << " " << c.frequency;
    EXPECT_EQ(station.all_list[base::Index(station.all_count)].Get(27, 10),
              Fit(call, 10));  // listed either way
  }
}

TEST_F(DxCluster, UserIsPlacedByItsLocationLineOnce) {
  Receive("User         : W3ABC");
  Receive("Location     : 39 12 N 076 30 W");
  const base::Record80* r = Posit("W3ABC");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Get(18, 26), "*DXbase/3912.  N/07630.  W");
  EXPECT_EQ(r->Get(44, 23), "? From Cluster Database");
  EXPECT_EQ(station.dx_user, "xxxx");
  const float count = station.posit_count;
  Receive("Location     : 10 00 S 010 00 E");
  EXPECT_EQ(station.posit_count, count);
  EXPECT_EQ(r->Get(26, 8), "3912.  N");
}

// A location line without a user line before it places nobody.
TEST_F(DxCluster, LocationWithoutUserIsIgnored) {
  Receive("Location     : 39 12 N 076 30 W");
  EXPECT_EQ(station.posit_count, 0);
}

TEST_F(DxCluster, MailLinesAreStoredOnceAndSortedNewestFirst) {
  const auto mail = [](const std::string& number) {
    std::string line =
        Fit(number + "   W3LPL", 22) + "  " + Fit("1234 ALL", 12) + "-" + Fit("Dec", 8) + "Z DX news";
    return line;
  };
  for (const char* number : {"1203", "1210", "1199", "1210"}) {
    tnc_->Feed(mail(number) + "\r");
    ReceiveLines();
  }
  ASSERT_EQ(station.dx_mail_count, 3);
  EXPECT_NE(station.dx_mail_time, 0);  // the repeat leaves the new lines' sort due
  SortDxMail();
  EXPECT_EQ(station.dx_mail_time, 0);
  EXPECT_EQ(station.header_list[1].Get(1, 4), "1210");
  EXPECT_EQ(station.header_list[2].Get(1, 4), "1203");
  EXPECT_EQ(station.header_list[3].Get(1, 4), "1199");
  const auto sorted = station.header_list;
  SortDxMail();
  EXPECT_EQ(station.header_list, sorted);
}

// A re-listing sends the new lines first and then those already held: the
// sort stays due after it, and a repeat alone makes none due.
TEST_F(DxCluster, MailReListingLeavesTheSortDue) {
  const auto mail = [](const std::string& number) {
    return Fit(number + "   W3LPL", 22) + "  " + Fit("1234 ALL", 12) + "-" + Fit("Dec", 8) + "Z DX news";
  };
  for (const char* number : {"1199", "1203"}) StoreDxMail(mail(number), 0);
  SortDxMail();
  for (const char* number : {"1210", "1211", "1203", "1199"}) StoreDxMail(mail(number), 0);
  EXPECT_EQ(station.dx_mail_count, 4);
  EXPECT_NE(station.dx_mail_time, 0);
  SortDxMail();
  for (const char* number : {"1211", "1210"}) StoreDxMail(mail(number), 0);
  EXPECT_EQ(station.dx_mail_time, 0);
}

// A new cluster user's LatestList entry leaves the mail line of its index
// alone: in DX mode HeaderList holds the mail.
TEST_F(DxCluster, NewStationsKeepTheMailLines) {
  station.header_list[1].Assign("1210   W3LPL mail line");
  station.header_list[2].Assign("1203   W3LPL mail line");
  station.dx_mail_count = 2;
  Receive(SpotInfo("14025.0", "K4XYZ", "cq"));
  ASSERT_EQ(base::FindLatest("W3LPL"), 1);   // the cluster
  ASSERT_EQ(base::FindLatest("KB3XYZ"), 2);  // its connected user
  EXPECT_EQ(station.header_list[1].Trimmed(), "1210   W3LPL mail line");
  EXPECT_EQ(station.header_list[2].Trimmed(), "1203   W3LPL mail line");
}

TEST_F(DxCluster, AnnouncementGoesToTheBulletins) {
  Receive("To ALL de W3LPL: contest this weekend\a\a");
  ASSERT_EQ(station.bulletin_count, 1);
  // Filed under the sender and the addressee, as bulletins are.
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "3LPL> ALL: contest this weekend");
}

// With the frequency on, the Morse announcement is the callsign, " AT" and
// the kilohertz without the decimal point.
TEST_F(DxCluster, SpotIsAnnouncedInMorseWithItsFrequency) {
  station.cw_enabled = station.cw_freq_on = base::kTrue;
  Receive(SpotInfo("14025.0", "K4XYZ", "cq"));
  const std::vector<platform::Tone> announced = speaker().tones();
  zolt::testing::InstallTestHost();
  screens::SendMorse("K4XYZ  AT 14025");
  EXPECT_EQ(announced, speaker().tones());
}

// A spot as the cluster prints it whatever the frequency's width: the
// spotter and its colon in 13 columns, the kilohertz right-aligned in 11
// with the decimal point at column 23, the DX callsign at 27.
std::string WideSpotInfo(const std::string& spotter, double kilohertz, const std::string& dx_call) {
  char frequency[16];
  std::snprintf(frequency, sizeof frequency, "%11.1f", kilohertz);
  return Fit("DX de " + spotter + ":", 13) + frequency + "  " + Fit(dx_call, 13) + "cq";
}

// Every digit of the kilohertz is announced, on the microwave bands too.
TEST_F(DxCluster, SpotFrequencyIsAnnouncedWithAllItsDigits) {
  station.cw_enabled = station.cw_freq_on = base::kTrue;
  const std::vector<std::pair<double, std::string>> cases = {{14025.0, "K4XYZ  AT 14025"},
                                                             {7025.0, "K4XYZ  AT 7025"},
                                                             {1296200.0, "K4XYZ  AT 1296200"},
                                                             {10368100.0, "K4XYZ  AT 10368100"}};
  for (const auto& [kilohertz, said] : cases) {
    platform::host().speaker = std::make_unique<platform::RecordingSpeaker>();
    Receive(WideSpotInfo("W3LPL", kilohertz, "K4XYZ"));
    const std::vector<platform::Tone> announced = speaker().tones();
    platform::host().speaker = std::make_unique<platform::RecordingSpeaker>();
    screens::SendMorse(said);
    EXPECT_EQ(announced, speaker().tones()) << said;
  }
}

// A busy cluster with the announcements on: every spot is taken at once
// while the speaker plays (the clock does not move on for the sound), the
// announcements wait behind one another, and the oldest waiting ones are
// dropped.
TEST_F(DxCluster, AnnouncementsNeverHoldReception) {
  station.cw_enabled = station.cw_freq_on = base::kTrue;
  auto playing = std::make_unique<zolt::testing::PlayingSpeaker>();
  platform::host().speaker = std::move(playing);
  std::string burst;
  for (int i = 0; i < 8; ++i)
    burst += "W3LPL>KB3XYZ:" + WideSpotInfo("W3LPL", 14025.0 + i, "K4X" + std::string(1, 'A' + i)) + "\r";
  const double start_s = platform::host().clock->NowSeconds();
  tnc_->Feed(burst);
  ReceiveLines();
  EXPECT_EQ(platform::host().clock->NowSeconds(), start_s);
  EXPECT_EQ(station.all_count, 8);
  EXPECT_TRUE(zolt::testing::ShowsText(1, 60, " CW: 4 dropped"));
}

// A spotter of three characters puts its colon at the column of a
// message's: the line is a spot all the same, and no message to "DX".
TEST_F(DxCluster, SpotOfAThreeCharacterSpotterIsASpot) {
  Receive(WideSpotInfo("N6X", 14025.0, "K4XYZ"));
  EXPECT_EQ(station.all_count, 1);
  EXPECT_EQ(station.traffic_count, 0);
  EXPECT_NE(Posit("K4XYZ"), nullptr);
}

TEST_F(DxCluster, MissingTableGivesNoPositionButTheSpotIsListed) {
  std::filesystem::remove(root_ / "dxcalls.dat");
  Receive(SpotInfo("14025.0", "K4XYZ", "cq"));
  EXPECT_EQ(station.all_count, 1);
  ASSERT_NE(Posit("K4XYZ"), nullptr);
  EXPECT_TRUE(Posit("K4XYZ")->Get(26, 18).find_first_not_of(' ') == std::string::npos ||
              ReadPositRecord(*Posit("K4XYZ")).latitude == 0);
}

// More records than the table holds: the first 450 are kept, and what the
// table holds still answers.
TEST_F(DxCluster, OversizedTableKeepsItsFirst450Records) {
  std::string table = "#4,34,83\r\n";
  for (int i = 0; i < 600; ++i) table += "Q" + base::ZeroPad(i, 3) + ",10,10\r\n";
  WriteFile("dxcalls.dat", table + "END,0,0\r\n");
  EXPECT_FALSE(DxPrefixLookup("#4").empty());
  EXPECT_EQ(station.dx_prefix_count, 450);
  EXPECT_TRUE(
      zolt::testing::FramedRowShows(station.bottom_row, 1, " dxcalls.dat holds more than 450 records"));
}

// Lines of any shape in DX mode: nothing placed without a position, no
// station without a callsign, nothing read past a line.
TEST_F(DxCluster, MalformedClusterLinesAreHandled) {
  for (const char* info :
       {"DX de", "DX de W3LPL:     14", "DX de W3LPL:     1x.5  ", "User  ", "User        : ", "Locati",
        "Location     : 3", "Location     : 39 12", "To ALL", "To ALL de : x",
        "WWV de W0ABC <18Z> :   SFI=150", "DX de W3LPL:     14025.0  \x01\x02\x7f   IOTA"}) {
    Receive(info);
  }
  for (int i = 1; i <= base::Index(station.posit_count); ++i)
    EXPECT_FALSE(base::Trim(station.posit_list[i].Get(1, 10)).empty()) << i;
}

// The shipped table: within the table's bounds, ending in END, in the order
// the lookup walks it, with every call area, and giving the countries of
// common callsigns their places.
TEST_F(DxCluster, ShippedPrefixTableIsSortedAndPlacesCommonCalls) {
  const std::filesystem::path shipped = ZOLT_SOURCE_DIR "/data/station/dxcalls.dat";
  std::ifstream in(shipped);
  std::vector<std::string> prefixes;
  for (std::string line; std::getline(in, line);) prefixes.push_back(Fit(line.substr(0, line.find(',')), 3));
  ASSERT_LE(prefixes.size(), 450u);
  ASSERT_EQ(prefixes.back(), "END");
  for (std::size_t i = 1; i + 1 < prefixes.size(); ++i) EXPECT_LT(prefixes[i - 1], prefixes[i]) << i;
  for (char area = '0'; area <= '9'; ++area) {
    EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), Fit(std::string("#") + area, 3)), prefixes.end());
    if (area != '0') {
      EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), Fit(std::string("*") + area, 3)), prefixes.end());
    }
  }

  platform::host().dir = std::make_unique<platform::StationDir>(shipped.parent_path());
  struct Place {
    const char* call;
    float latitude, longitude;
  };
  const std::vector<Place> places = {{"JH1ABC", 36, -138},  {"DL1ABC", 51, -10}, {"G4ABC", 53, 1},
                                     {"VK2ABC", -24, -132}, {"PY2ABC", -10, 53}, {"UA9ABC", 56, -84},
                                     {"UA3ABC", 54, -41},   {"KH6XX", 21, 157},  {"ZS6ABC", -29, -23},
                                     {"LU1ABC", -32, 62},   {"#6", 37, 120},     {"*7", 50, 123}};
  for (const Place& p : places) {
    const std::string position = DxPrefixLookup(p.call);
    ASSERT_EQ(position.size(), 19u) << p.call;
    const PositFix fix =
        ReadPositRecord(base::Record80("X         141020 *ByCall/" + position.substr(1) + "c"));
    EXPECT_LE(std::fabs(fix.latitude - p.latitude), 2.01f) << p.call << position;
    EXPECT_LE(std::fabs(fix.longitude - p.longitude), 3.01f) << p.call << position;
  }
}

// Callsigns of every continent, kept beside this test with the place of
// their country or call area: the shipped table puts each within the
// jitter (2 degrees of latitude, 3 of longitude) and 3 degrees more of its
// country's middle.
TEST_F(DxCluster, ShippedPrefixTablePlacesCallsOfEveryContinent) {
  const std::filesystem::path shipped = ZOLT_SOURCE_DIR "/data/station/dxcalls.dat";
  platform::host().dir = std::make_unique<platform::StationDir>(shipped.parent_path());
  std::ifstream in(ZOLT_SOURCE_DIR "/tests/decode/data/dx_calls.csv");
  ASSERT_TRUE(in.is_open());
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string call, latitude, longitude, place;
    std::getline(fields, call, ',');
    std::getline(fields, latitude, ',');
    std::getline(fields, longitude, ',');
    std::getline(fields, place);
    const std::string position = DxPrefixLookup(DxPrefixKey(call));
    ASSERT_EQ(position.size(), 19u) << call << " (" << place << ") has no place";
    const PositFix fix =
        ReadPositRecord(base::Record80("X         141020 *ByCall/" + position.substr(1) + "c"));
    EXPECT_LE(std::fabs(fix.latitude - std::stof(latitude)), 2 + 3.01f) << call << " (" << place << ") " << position;
    EXPECT_LE(std::fabs(fix.longitude - std::stof(longitude)), 3 + 3.01f) << call << " (" << place << ") " << position;
  }
}

}  // namespace
}  // namespace zolt::decode::testing
