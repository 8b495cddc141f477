// Position report forms: the checks a field must pass, the record each form
// yields, the rewrites of objects, bare GGA fields and "ZOLT DE" lines, the
// SSID symbols and the degree-to-text conversion.
#include "decode/position_formats.h"

#include <string>
#include <vector>

#include "base/station_lists.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "decode_fixture.h"

namespace zolt::decode::testing {
namespace {

// Packets are decoded through DoRcvPkt, or a line is handed straight to one of the rewriting
// functions, and the outcome is read from station or from the changed arguments. Records are
// checked by columns counted from 1: callsign from 1, time of receipt from 11, position from 18
// and symbol at 44. A station already in the lists is treated differently from a new one, so the
// case loops that use Decode call SetUp again before each packet. Other tests send several packets
// in a row on purpose, to see what a known station keeps.
class PositionDecode : public DecodeTest {
 protected:
  // Decodes the information field of a packet from W3ABC; true when it was
  // taken as a position.
  bool Decode(const std::string& info) {
    // The flag outlives a packet, so without this a rejected packet after an accepted one would
    // count as a position.
    station.posit_pending = base::kFalse;
    DoRcvPkt("W3ABC>ZOLT:" + info);
    return base::On(station.posit_pending);
  }
};

// The 34 columns are the 27 of the position up to its symbol, then seven for course and speed,
// blank when there are none.
struct FormCase {
  const char* info;
  bool position;
  const char* columns_18_to_51;  // record columns 18-51 when a position
};

TEST_F(PositionDecode, FieldIsAPositionOnlyWhenItsSeparatorsHold) {
  const std::vector<FormCase> cases = {
      {"@092345z3859.11N/07629.45W>090/025 car", true, "@092345z3859.11N/07629.45W>090/025"},
      {"/092345/3859.11N\\07629.45Wk", true, "/092345/3859.11N\\07629.45Wk       "},
      {"z092345z3859.11S/07629.45E-", true, "z092345z3859.11S/07629.45E-       "},
      {"@092345z3859.11N/07629.45w>", true, "@092345z3859.11N/07629.45w>       "},
      {"Mobile !3859.11N/07629.45W>", true, "!******/3859.11N/07629.45W>       "},
      {"!3859.11N/07629.45W#PHG5360", true, "!******/3859.11N/07629.45W#PHG5360"},
      {"@092345z3859.11N-07629.45W>", false, ""},  // no symbol table at B+17
      {"@092345z3859.11N/07629.45X>", false, ""},  // no east-west letter
      {"@092345x3859.11N/07629.45W>", false, ""},  // no "/", "z" or "!" after the time
      {"=092345z3859.11N/07629.45W>", false, ""},  // not a position type
      {"Hello!  3859.11", false, ""},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(Decode(c.info), c.position) << c.info;
    if (c.position) {
      EXPECT_EQ(station.new_posit.Get(18, 34), c.columns_18_to_51) << c.info;
    }
  }
}

TEST_F(PositionDecode, RecordStartsWithTheSourceAndTheTimeOfReceipt) {
  ASSERT_TRUE(Decode("@092345z3859.11N/07629.45W>090/025 car"));
  EXPECT_EQ(station.new_posit.Get(1, 17), "W3ABC     141020 ");
  // The comment follows the seven characters of "090/025" in columns 45-51, so it starts at 52
  // with its own leading blank.
  EXPECT_EQ(station.new_posit.Get(52, 5), " car ");
}

TEST_F(PositionDecode, ReportWithoutTimeMayStartAtAnyBangFromColumn7) {
  // "!" at information character 1 is column 12; here it is far into the text.
  ASSERT_TRUE(Decode("Mobile unit 5 on I-95 !3859.11N/07629.45W>moving"));
  EXPECT_EQ(station.new_posit.Get(18, 27), "!******/3859.11N/07629.45W>");
  EXPECT_EQ(station.new_posit.Get(45, 6), "moving");
}

// "090/025 " is skipped as course and speed, but "car on I-95" has none and is kept from its first
// letter. The time goes in front only when the report carried one.
TEST_F(PositionDecode, CommentOffsetFollowsCourseAndSpeed) {
  struct Case {
    const char* info;
    const char* latest_text;  // the comment a new station's LatestList entry takes
  };
  const std::vector<Case> cases = {
      {"@092345z3859.11N/07629.45W>090/025 car", "@092345/car"},
      {"@092345z3859.11N/07629.45W>car on I-95", "@092345/car on I-95"},
      {"!3859.11N/07629.45W>mobile", "mobile"},
  };
  for (const auto& c : cases) {
    SetUp();
    ASSERT_TRUE(Decode(c.info)) << c.info;
    EXPECT_EQ(base::RTrim(station.latest_list[1].From(18)), c.latest_text) << c.info;
  }
}

TEST_F(PositionDecode, SameReportAgainOnlyRenewsTheTimeOfReceipt) {
  ASSERT_TRUE(Decode("@092345z3859.11N/07629.45W>090/025 car"));
  const std::string first(station.latest_list[1].Trimmed());
  station.stamp_recv = "141030 ";
  ASSERT_TRUE(Decode("@092345z3859.11N/07629.45W>090/025 car"));
  EXPECT_FALSE(base::On(station.beacon_pending));
  EXPECT_EQ(station.latest_list[1].Get(11, 6), "141030");
  // Columns 17 to 120 make 104 characters; the saved text was trimmed, so it is padded back to
  // that width before comparing.
  EXPECT_EQ(station.latest_list[1].From(17), base::Fit(first.substr(16), 104));
}

// The beacons come first, so the station has a LatestList entry but no position yet. The first
// report then adds one ("Add:") and the second, with a new latitude, updates it ("Pos:"); neither
// touches the beacon text.
TEST_F(PositionDecode, KnownStationKeepsItsBeaconTextWhenItReports) {
  Decode("Club station, Annapolis");
  ASSERT_FALSE(Decode("Club station, Annapolis again"));
  ASSERT_TRUE(Decode("@092345z3859.11N/07629.45W>090/025 car"));
  EXPECT_EQ(station.last_tag, "Add:");  // first position: a PositList entry was added
  EXPECT_EQ(base::RTrim(station.latest_list[1].From(18)), "Club station, Annapolis again");
  ASSERT_TRUE(Decode("@092355z3859.20N/07629.45W>090/025 car"));
  EXPECT_EQ(station.last_tag, "Pos:");
  EXPECT_EQ(base::RTrim(station.latest_list[1].From(18)), "Club station, Annapolis again");
}

TEST_F(PositionDecode, ObjectIsStoredUnderItsOwnName) {
  std::string line = "W3ALL>ZOLT,RELAY*:BALLOON  *092345z3859.11N/07629.45WO/A=012000";
  // The header takes 18 characters and the padded name 9, so the "*" is at index 27.
  const std::size_t field_from_star = line.size() - 27;  // the line from the "*" on
  int colon = 18;
  std::string source = "W3ALL     ";
  // 5 is the length of the sender's callsign W3ALL; the line, the colon position and the source
  // are all changed in place.
  ReframeObject(line, 5, colon, source);
  EXPECT_EQ(source, "BALLOON   ");
  EXPECT_EQ(colon, 10 + 13);  // name + ">ZOLT,RELAY*:"
  EXPECT_EQ(line.substr(0, 50), "BALLOON   >ZOLT,RELAY*:*092345z3859.11N/07629.45WO");
  // The object's 36 characters end at index 58, so the tag with the end of the sender's callsign,
  // at index 81, lies clear of them.
  EXPECT_EQ(line.substr(colon + 58, 5), "<ALL>");
  EXPECT_EQ(line.size(), static_cast<std::size_t>(colon) + field_from_star + 80);
}

// Line, colon and source must all stay as they were; changing only one would leave them
// disagreeing about where the field starts.
TEST_F(PositionDecode, ObjectWithoutSymbolTableAtCharacter26IsLeftAlone) {
  std::string line = "W3ALL>ZOLT:BALLOON  *092345z3859.11N-07629.45WO";
  const std::string before = line;
  int colon = 11;
  std::string source = "W3ALL     ";
  ReframeObject(line, 5, colon, source);
  EXPECT_EQ(line, before);
  EXPECT_EQ(colon, 11);
  EXPECT_EQ(source, "W3ALL     ");
}

struct GgaCase {
  const char* info;
  bool repaired;
};

TEST_F(PositionDecode, GgaBodyWithoutItsHeadGetsItBack) {
  const std::vector<GgaCase> cases = {
      {"123456,3859.1100,N,07629.4500,W,1,05,1.2,100,M", true},
      {"123456.00,3859.11,S,07629.45,E,1,05", true},  // comma moved by the decimals
      {"123456,3859.1100,X,07629.4500,W,1", false},
      {"123456,3859.1100,N,07629.4500,Q,1", false},
      {"123456,3859.110000000,N,07629.45,W", false},  // latitude comma too late
      {"123456,3859.1100,N,07629.4500000000,W", false},
      {"123456,", false},
  };
  for (const auto& c : cases) {
    std::string line = std::string("W3ABC>ZOLT:") + c.info;
    char first = line[11];
    // The first character is passed along with the line and must become "$" when the head is put
    // back, so that the two still agree.
    RepairGga(line, first, 11);
    EXPECT_EQ(first == '$', c.repaired) << c.info;
    EXPECT_EQ(line, c.repaired ? std::string("W3ABC>ZOLT:$GPGGA,") + c.info : std::string("W3ABC>ZOLT:") + c.info)
        << c.info;
  }
}

struct ZoltDeCase {
  const char* line;
  const char* rewritten;
};

TEST_F(PositionDecode, ZoltDeLineIsRewrittenIntoTheStandardForm) {
  // An apostrophe turns into "N/" and a comma into "S/", while "(" gives W and ")" gives E. A time
  // with a non-digit is dropped and the report starts with "!". With any other mark after the
  // latitude, the coordinates are left as they are.
  const std::vector<ZoltDeCase> cases = {
      {"ZOLT DE W3ABC 9/092345/3859.11'07629.45(>car", "W3ABC-9>ZOLT:@092345z3859.11N/07629.45W>car"},
      {"ZOLT DE W3ABC 9/0923x5/3859.11'07629.45(>car", "W3ABC-9>ZOLT:!3859.11N/07629.45W>car"},
      {"ZOLT DE K1AB  0!3859.11,07629.45)-home", "K1AB-0>ZOLT:!3859.11S/07629.45E-home"},
      {"ZOLT DE K1AB  0!3859.11;07629.45)-home", "K1AB-0>ZOLT:3859.11;07629.45)-home"},
      {"ZOLT DE W3ABC 9/092345/3859.11?07629.45(>car", "W3ABC-9>ZOLT:@092345z3859.11?07629.45(>car"},
      {"ZOLT DE", "->ZOLT:"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    RewriteZoltDe(line);
    EXPECT_EQ(line, c.rewritten) << c.line;
  }
}

TEST_F(PositionDecode, ZoltDeReportIsDecodedAsAPosition) {
  station.posit_pending = base::kFalse;
  DoRcvPkt("ZOLT DE W3ABC 9/092345/3859.11'07629.45(>car");
  ASSERT_TRUE(base::On(station.posit_pending));
  EXPECT_EQ(station.new_posit.Get(1, 10), "W3ABC-9   ");
  EXPECT_EQ(station.new_posit.Get(18, 27), "@092345z3859.11N/07629.45W>");
}

TEST_F(PositionDecode, RecordPositionReadsBackInDegrees) {
  base::Record80 record("W3ABC     141020 @092345z3859.11S/07629.45E>");
  const PositFix fix = ReadPositRecord(record);
  // 59.11 / 60 is 0.98517, negative for south; east is negative in the same way.
  EXPECT_NEAR(fix.latitude, -38.98517f, 1e-5);
  EXPECT_NEAR(fix.longitude, -76.49083f, 1e-5);
  EXPECT_EQ(fix.kind, '@');
  EXPECT_EQ(fix.symbol, '>');
}


TEST_F(PositionDecode, GgaBodyWithoutItsHeadIsDecodedAsAGgaSentence) {
  DoRcvPkt("W3ABC>ZOLT:123456,3859.1100,N,07629.4500,W,1,05,1.2,100,M");
  EXPECT_EQ(station.last_tag, "GGA:");
  ASSERT_EQ(station.deferred_index, base::FindPosit("W3ABC"));
  EXPECT_EQ(station.deferred_record.Get(26, 18), "3859.11N/07629.45W");
}

TEST_F(PositionDecode, GridSquareStandsForThePosition) {
  ASSERT_TRUE(Decode("[FM18]club meeting"));
  EXPECT_EQ(station.new_posit.Get(18, 8), "[FM18]CL");  // the square turns the line to upper case
  EXPECT_EQ(station.new_posit.At(44), 'q');
  // F and 1 give 80 - 2 = 78 W as the western edge of a square two degrees wide; M and 8 give 30 +
  // 8 = 38 N, one degree high.
  const PositFix fix = ReadPositRecord(station.new_posit);
  EXPECT_GT(fix.latitude, 38);
  EXPECT_LT(fix.latitude, 39);
  EXPECT_GT(fix.longitude, 76);
  EXPECT_LT(fix.longitude, 78);
  EXPECT_FALSE(Decode("[F?18]club meeting"));
}

}  // namespace
}  // namespace zolt::decode::testing
