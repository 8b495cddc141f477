// Today's forms: each rewritten into the classic text of the same report,
// the classic forms left as they are, packets known by their content
// whatever their destination, and what the classic decoding then makes of
// them: objects and their kills, third-party headers, emergencies.
#include "decode/today_positions.h"

#include <string>
#include <vector>

#include "base/line_columns.h"
#include "base/state.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "decode_fixture.h"

namespace zolt::decode::testing {
namespace {

class TodayForms : public DecodeTest {};

std::string Translated(std::string line) {
  const std::string before = line;
  std::string as_received;
  TranslateTodayForms(line, as_received);
  if (base::On(station.today_form)) {
    EXPECT_EQ(as_received, before);
  }
  return line;
}

TEST_F(TodayForms, EachFormBecomesItsClassicText) {
  struct Case {
    std::string line, classic;
  };
  const std::vector<Case> cases = {
      // Compressed: course and speed, altitude (a GGA fix), radio range. A
      // report without time that moves takes the time of receipt.
      {"N0TSA>ZOLT:!/:Z[D;,t^>7P\\compressed car", "N0TSA>ZOLT:@141020/3917.42N/07636.73W>088/036 compressed car"},
      {"N0TSC>ZOLT:!/4Jy'NK-4OT]1balloon", "N0TSC>ZOLT:!5130.04N/00007.48WO/A=011999balloon"},
      {"N0TSD>ZOLT:=/.'8?Hw>.#{?!digipeater", "N0TSD>ZOLT:!6408.80N/02156.56W#RNG0020 digipeater"},
      {"N0TSB>ZOLT:=/_Xxjtak'-   compressed home", "N0TSB>ZOLT:!3352.13S/15112.56E-compressed home"},
      {"N0TSE>ZOLT:@221830z/7QXX;Axf_   .../...", "N0TSE>ZOLT:@221830z4525.29N/07541.83W_.../..."},
      // "=", and a time stamp in seconds (the day is the day of receipt).
      {"N0TSM>APZ016:=3903.50N/07630.25W-home", "N0TSM>APZ016:!3903.50N/07630.25W-home"},
      {"N0TSN>ZOLT:/221830h3903.50N/07630.25W>090/045", "N0TSN>ZOLT:/142218z3903.50N/07630.25W>090/045"},
      // Ambiguity: the middle of a tenth of a minute, of ten minutes, of a degree.
      {"N0TSO>ZOLT:!3903.5 N/07630.2 W-x", "N0TSO>ZOLT:!3903.55N/07630.25W-x"},
      {"N0TSO>ZOLT:!390 .  N/0763 .  W-x", "N0TSO>ZOLT:!3905.00N/07635.00W-x"},
      {"N0TSO>ZOLT:@221830z39  .  N/076  .  W-x", "N0TSO>ZOLT:@221830z3930.00N/07630.00W-x"},
      // An overlay is drawn from the alternate table.
      {"N0TSO>ZOLT:!3903.50N107630.25W#digi", "N0TSO>ZOLT:!3903.50N\\07630.25W#digi"},
      // Objects keep their classic text without the ";"; items become
      // objects without time, live or killed.
      {"N0TSF>ZOLT:;MARATHON *221830z/9(HZ<Q[cE   finish line", "N0TSF>ZOLT:MARATHON *221830z4221.61N/07103.53WEfinish line"},
      {"N0TSF>ZOLT:;LEADER   _221830h3903.50N/07630.25W>", "N0TSF>ZOLT:LEADER   _142218z3903.50N/07630.25W>"},
      {"N0TSP>ZOLT:)AID#7!3857.00N/07629.00WA first aid", "N0TSP>ZOLT:AID#7    *******/3857.00N/07629.00WA first aid"},
      {"N0TSP>ZOLT:)AID#7_3857.00N/07629.00WA", "N0TSP>ZOLT:AID#7    _******/3857.00N/07629.00WA"},
      // A third party keeps its outer header before the rewritten inner line.
      {"N0TSQ>ZOLT,WIDE2-1:}N1TSA>APRS,TCPIP,N0TSQ*:=3854.00N/07700.00W-gw",
       "N0TSQ>ZOLT,WIDE2-1:}N1TSA>APRS,TCPIP,N0TSQ*:!3854.00N/07700.00W-gw"},
      // A status report is the beacon text, its time stamp left off.
      {"N0TSR>APZ016:>221830zNet at eight", "N0TSR>APZ016:Net at eight"},
      {"N0TSR>APZ016:>Net at eight", "N0TSR>APZ016:Net at eight"},
      // The latitude in the destination; bytes 0x1C-0x1F are data. Standing
      // still it is a report without time, moving it has the time of receipt.
      {"N0TSH>RSS30S,WIDE1-1:`JB\x1c\x1c \x1c[/walking", "N0TSH>RSS30S,WIDE1-1:!2333.03S/04638.00W[000/000 walking"},
      {"N0TSG>SXUX7P-2:`h9Q\x1fTO>/\"4+}mobile", "N0TSG>SXUX7P-2:@141020/3858.70N/07629.53W>251/035/A=000066mobile"},
      {"N0TSI>SUTPU7:'CC\x1e( {k/\"4D}truck", "N0TSI>SUTPU7:@141020/3540.57N/13939.02Ek095/120/A=000148truck"},
      {"N0TSL>TPRUPQ:`yF3\" I>\\\";$}alt table", "N0TSL>TPRUPQ:@141020/4025.01N\\00342.23W>045/060/A=002133alt table"},
      // A blank hundredth in the destination leaves the longitude's open too.
      {"N0TSH>RSS30Z:`JB\x1c\x1c \x1c[/", "N0TSH>RSS30Z:!2333.05S/04638.05W[000/000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Translated(c.line), c.classic) << c.line;
    EXPECT_TRUE(base::On(station.today_form)) << c.line;
  }
}

TEST_F(TodayForms, ClassicFormsAndOtherTextStayAsTheyAre) {
  const std::vector<std::string> lines = {
      "W3ABC>ZOLT:!3859.11N/07629.45Wk",
      "W3ABC>ZOLT:@092345z3859.11N/07629.45W>090/025 car",
      "W3ABC>ZOLT:/092345/3859.11N/07629.45W>",
      "W3OBJ>ZOLT:MEETING  *092345z3859.11N/07629.45W/ object",
      "W3OBJ>ZOLT:MEETING  _092345z3859.11N/07629.45W/ killed",
      "W3ABC>ZOLT:Tracker !3859.11N/07629.45W>123/045/A=001200",
      "W3ABC>ZOLT:!ZOLT1<abcdefghijklmnopq",
      "W3ABC>ZOLT:[FM18LV]grid",
      "W3ABC>ZOLT:@FM18LV]grid at",
      "W3ABC>ZOLT:N0CALL   :hello{1",
      "W3ABC>ZOLT:T#005,199,000,255,073,123,01101001",
      "W3ABC>ZOLT:`not in a latitude destination",
      "W3ABC>RSS30S:`short",
      "W3ABC>ZOLT:hello there",
      "W3ABC>ZOLT:;TOO SHORT",
      "W3ABC>ZOLT:)NONAMEENDSHERE",
      "no header at all",
  };
  for (const std::string& line : lines) {
    EXPECT_EQ(Translated(line), line);
    EXPECT_FALSE(base::On(station.today_form)) << line;
  }
}

// With the destination filter on, today's packets are known by their data
// type, or by a latitude in the destination; other traffic stays out.
TEST_F(TodayForms, DestinationFilterTakesTodaysPacketsByContent) {
  station.beacons_only = base::kTrue;
  const auto accepted = [](std::string line) {
    std::string as_received;
    TranslateTodayForms(line, as_received);
    return ParseHeader(line).accepted;
  };
  const std::vector<std::pair<std::string, bool>> cases = {
      {"N0TSM>APZ016:=3903.50N/07630.25W-home", true},
      {"N0TSM>APZ016:!3903.50N/07630.25W-home", true},
      {"N0TSM>APZ016:@221830z3903.50N/07630.25W-home", true},
      {"N0TSF>APZ016:;MARATHON *221830z4221.61N/07103.53WE", true},
      {"N0TSP>APZ016:)AID#7!3857.00N/07629.00WA", true},
      {"N0TSQ>APZ016:}N1TSA>APRS:=3854.00N/07700.00W-", true},
      {"N0TSR>APZ016:>Net at eight", true},
      {"N0TSM>APZ016::N0CALL   :hello{AB12", true},
      {"N0TSM>APZ016:T#005,199,000,255,073,123,01101001", true},
      {"N0TSM>APZ016:_10090556c220s004g005t077", true},
      {"N0TSG>SXUX7P:`h9Q\x1fTO>/\"4+}mobile", true},
      {"N0TSG>SXUX7P:hello from a latitude destination", false},
      {"N0TSG>N0CALL:`h9Q\x1fTO>/\"4+}not a latitude", false},
      {"W1AW>N0CALL:how are you doing today", false},
      {"W1AW>N0CALL-1:*** connected chatter", false},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(accepted(line), expected) << line;
}

// An object of today's form is stored under its name and killed as a
// classic object is: the kill comes as a killed report of the same entry.
TEST_F(TodayForms, ObjectsAndItemsAreKilledAsClassicObjects) {
  for (const std::string& live : {std::string(";MARATHON *221830z/9(HZ<Q[cE   finish"),
                                  std::string(")MARATHON!4221.61N/07103.53WE finish")}) {
    SetUp();
    DoRcvPkt("N0TSF>APZ016:" + live);
    ASSERT_TRUE(base::On(station.posit_pending)) << live;
    EXPECT_EQ(station.new_posit.Get(1, 10), "MARATHON  ");
    station.update_record = station.new_posit;
    UpdateStation();
    std::string killed = live;
    killed[live[0] == ';' ? 10 : 9] = '_';
    DoRcvPkt("N0TSF>APZ016:" + killed);
    EXPECT_EQ(station.found_index, 1) << killed;
    EXPECT_EQ(station.new_posit.At(18), '-') << killed;
    EXPECT_EQ(station.new_posit.Get(26, 8), "4221.61N") << killed;
  }
}

// Most objects heard today are drawn from the alternate table or an
// overlay: whatever the table, classic form or today's, an object or item is
// stored under its own name, drawn from the table the station has for it,
// and killed as the classic object is.
TEST_F(TodayForms, ObjectsOfEveryTableAreStoredUnderTheirNames) {
  struct Case {
    std::string info, name, position;  // position: record columns 26-44
  };
  const std::vector<Case> cases = {
      {";MARATHON *221830z4221.61N\\07103.53Wj finish", "MARATHON  ", "4221.61N\\07103.53Wj"},
      {";MARATHON *221830z4221.61NA07103.53W# finish", "MARATHON  ", "4221.61N\\07103.53W#"},
      {";MARATHON *221830z\\9(HZ<Q[cE   finish", "MARATHON  ", "4221.61N\\07103.53WE"},
      {";MARATHON *221830zc9(HZ<Q[cE   finish", "MARATHON  ", "4221.61N\\07103.53WE"},
      {")AID#7!3857.00N\\07629.00Wa first aid", "AID#7     ", "3857.00N\\07629.00Wa"},
      {")AID#7!3857.00N507629.00W# digi", "AID#7     ", "3857.00N\\07629.00W#"},
      // The classic object without today's ";".
      {"MARATHON *221830z4221.61N\\07103.53Wj finish", "MARATHON  ", "4221.61N\\07103.53Wj"},
      {"MARATHON *221830z4221.61NA07103.53W# finish", "MARATHON  ", "4221.61N\\07103.53W#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    SetUp();
    DoRcvPkt("N0TSF>ZOLT:" + c.info);
    ASSERT_TRUE(base::On(station.posit_pending));
    EXPECT_EQ(station.new_posit.Get(1, 10), c.name);
    EXPECT_EQ(station.new_posit.At(18), '*');
    EXPECT_EQ(station.new_posit.Get(26, 19), c.position);
    EXPECT_EQ(station.found_index, 1);
    station.update_record = station.new_posit;
    UpdateStation();
    EXPECT_EQ(station.posit_list[1].Get(1, 10), c.name);
    std::string killed = c.info;
    killed[c.info.find_first_of("*!", 1)] = '_';
    DoRcvPkt("N0TSF>ZOLT:" + killed);
    EXPECT_EQ(station.found_index, 1);
    EXPECT_EQ(station.new_posit.At(18), '-');
  }
  // A text with a "*" in the object's place and a letter in the table's is
  // no object.
  SetUp();
  DoRcvPkt("W3ABC>ZOLT:Net at 8 *tonight at the club, all welcome");
  EXPECT_EQ(station.posit_count, 0);
  EXPECT_EQ(station.latest_list[1].Get(1, 10), "W3ABC     ");
}

// The inner source is the station; its HeaderList entry shows the outer
// header, as the packet was heard here.
TEST_F(TodayForms, ThirdPartyIsTheInnerStationHeardThroughTheGateway) {
  DoRcvPkt("N0TSQ>APZ016,WIDE2-1:}N1TSA>APRS,TCPIP,N0TSQ*:=3854.00N/07700.00W-heard through a gateway");
  ASSERT_TRUE(base::On(station.posit_pending));
  EXPECT_EQ(station.new_posit.Get(1, 44), "N1TSA     141020 !******/3854.00N/07700.00W-");
  ASSERT_EQ(station.latest_count, 1);
  EXPECT_EQ(station.latest_list[1].Get(1, 10), "N1TSA     ");
  EXPECT_EQ(base::RTrim(station.header_list[1].view()), "*N0TSQ>APZ016,WIDE2-1:");
}

// The message bits 000 in the destination: the station becomes the alarm
// station, shown as a weather alarm is once its report is applied.
TEST_F(TodayForms, DestinationEncodedEmergencyRaisesTheAlarm) {
  DoRcvPkt("N0TSH>233S0S:`JB\x1c\x1c \x1c[/help");
  ASSERT_TRUE(base::On(station.posit_pending));
  EXPECT_NE(station.new_posit.view().find("EMERGENCY help"), std::string::npos);
  EXPECT_EQ(station.alarm_index, station.found_index);
  station.update_record = station.new_posit;
  UpdateStation();
  EXPECT_TRUE(base::On(station.alarm_raised));

  SetUp();
  DoRcvPkt("N0TSH>RSS30S:`JB\x1c\x1c \x1c[/walking");
  EXPECT_EQ(station.alarm_index, -1);
}

}  // namespace
}  // namespace zolt::decode::testing
