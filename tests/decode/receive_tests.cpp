// Monitor-line reception: header split and destination filter, the fixed
// order of packet tests, the station bookkeeping and the "?ZOLT?" query.
#include "decode/receive.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/station_lists.h"
#include "decode/station_update.h"
#include "decode_fixture.h"

namespace zolt::decode::testing {
namespace {

using base::Record80;

// Feeds monitor lines to the receiver and checks what they leave in the shared station state and
// on the simulated screen, speaker and serial ports. ParseHeader is tested by itself for the split
// and the filters, DoRcvPkt for a whole line, and ReceiveLines for text read from the TNC.
// DoRcvPkt only leaves a position pending in new_posit. ReceiveLines also applies it, so tests
// that call DoRcvPkt and need the stored position copy new_posit to update_record and call
// UpdateStation themselves. State builds up from line to line within a test, and loops that need a
// fresh start call SetUp again.
class Reception : public DecodeTest {};

// ---- Header split ----

struct HeaderCase {
  const char* line;
  bool accepted;
  const char* tag;       // LastTag after a rejection ("" when accepted)
  const char* source;    // expected source when accepted
  // Column of the ":" that ends the header, counted from 1: in "W3ABC>ZOLT:" the callsign takes
  // 1-5, ">" is 6, ZOLT 7-10 and the colon 11. Rejected cases carry 0, which is not compared.
  int colon;
};

TEST_F(Reception, HeaderIsSplitOrRejectedWithItsTag) {
  // The limits are tried from both sides: sources of 3 and 9 characters pass while 2 and 10 fail,
  // and 3 characters after the colon pass while 2 fail. A "*" behind the source is not part of the
  // callsign, and the source comes back padded to 10 columns.
  const std::vector<HeaderCase> cases = {
      {"W3ABC>ZOLT:!3859.11N/07629.45W>Hello", true, "", "W3ABC     ", 11},
      {"W3ABC*>ZOLT,RELAY*:hello", true, "", "W3ABC     ", 19},
      {"ABCDEFGHI>ZOLT:hello", true, "", "ABCDEFGHI ", 15},
      {"W3A>ZOLT:abc", true, "", "W3A       ", 9},
      {"AB>ZOLT:hello there", false, "No>:", "", 0},           // source of 2
      {"ABCDEFGHIJ>ZOLT:hello", false, "No>:", "", 0},         // source of 10
      {"no header at all", false, "No>:", "", 0},
      {"W3A>Z:hello there", false, "Hdr?", "", 0},             // only ":" in column 6
      {"W3ABC>ZOLT:ab", false, "Hdr?", "", 0},                 // 2 characters after ":"
      {"W3ABC>ZOLT no colon", false, "Hdr?", "", 0},
      {"N0CALL>ZOLT:own packet", false, "My:", "", 0},
  };
  for (const auto& c : cases) {
    // Overwrites the tag of the case before. Several neighbouring cases expect the same tag, so a
    // rejection that set no tag would otherwise pass unnoticed.
    station.last_tag = "Hrd:";
    const Header h = ParseHeader(c.line);
    EXPECT_EQ(h.accepted, c.accepted) << c.line;
    if (c.accepted) {
      EXPECT_EQ(h.source, c.source) << c.line;
      EXPECT_EQ(h.colon, c.colon) << c.line;
    } else {
      EXPECT_EQ(station.last_tag, c.tag) << c.line;
    }
  }
}

TEST_F(Reception, OwnPacketIsNotedAsHeardBackAndTakenOnlyWithHearOwn) {
  // The result is dropped here because the table above already covers the rejection. What counts
  // is that the rejected line still sets the time at which the own packet came back.
  ParseHeader("N0CALL>ZOLT:own packet");
  EXPECT_FLOAT_EQ(station.last_digi_heard, kNow);
  station.hear_own = base::kTrue;
  EXPECT_TRUE(ParseHeader("N0CALL>ZOLT:own packet").accepted);
}

struct FilterCase {
  bool beacons_only;
  bool spcl_mode;
  const char* line;
  bool accepted;
};

TEST_F(Reception, DestinationFilterFollowsBeaconsOnlyAndSpecialMode) {
  // With beacons_only off each destination passes, even when spcl_mode is on, as the last case
  // shows. With both on, SPCL takes the place of the usual destinations, so ZOLT is refused, and a
  // TCPIP line gets through just for an acknowledgement such as ":ack3", in either letter case.
  const std::vector<FilterCase> cases = {
      {true, false, "W3ABC>ZOLT:hello", true},
      {true, false, "W3ABC>BEACON:hello", true},
      {true, false, "W3ABC>WX,RELAY:hello", true},
      {true, false, "W3ABC>DRILL:hello", true},
      {true, false, "W3ABC>TCPIP:hello", false},
      {false, false, "W3ABC>TCPIP:hello", true},
      {false, false, "W3ABC>ZOLT:hello", true},
      {true, true, "W3ABC>SPCL:hello", true},
      {true, true, "W3ABC>ZOLT:hello", false},
      {true, true, "W3ABC>TCPIP:W1XYZ    :ack3", true},
      {true, true, "W3ABC>TCPIP:W1XYZ    :ACK3", true},
      {true, true, "W3ABC>TCPIP:W1XYZ    :hi there", false},
      {false, true, "W3ABC>TCPIP:hello", true},
  };
  for (const auto& c : cases) {
    // Both flags are set for each case, since the station state is not reset between passes and a
    // flag left from the case before would change the result.
    station.beacons_only = base::Flag(c.beacons_only);
    station.spcl_mode = base::Flag(c.spcl_mode);
    EXPECT_EQ(ParseHeader(c.line).accepted, c.accepted)
        << c.line << " beacons_only=" << c.beacons_only << " spcl=" << c.spcl_mode;
  }
}

TEST_F(Reception, DgpsDestinationIsAcceptedOnlyWithPointAtInformationCharacter20) {
  station.beacons_only = base::kTrue;
  // The digits fill information characters 1-19, so the point is character 20. The next line has
  // an "x" there and is refused, though its destination is the same.
  EXPECT_TRUE(ParseHeader("W3ABC>DGPS:1234567890123456789.xx").accepted);
  EXPECT_FALSE(ParseHeader("W3ABC>DGPS:1234567890123456789xxx").accepted);
}

TEST_F(Reception, DgpsCorrectionsGoToTheGpsUnchangedWhenEnabled) {
  auto gps = std::make_unique<platform::MemorySerialPort>();
  // The plain pointer is taken before the port is moved into the host, which then owns it. It
  // stays valid for reading back the written bytes as long as the host keeps that port.
  auto* gps_port = gps.get();
  platform::host().aux_port = std::move(gps);
  station.dgps_on = base::kTrue;
  station.gps_on = base::kTrue;
  // The literal is split because a hex escape takes in all hex digits that follow: joined
  // together, "\x02c" would swallow the "c" of "correction".
  ParseHeader("W3ABC>DGPS:\x01\x02" "correction data");
  EXPECT_EQ(gps_port->written(), "\x01\x02" "correction data");
}

// ---- The fixed order of tests ----

TEST_F(Reception, PromptGluedToTheLineIsRemoved) {
  // The line without a prompt gives the reference. Header, list text and tag are copied now,
  // because the SetUp in the loop starts the station afresh.
  DoRcvPkt("W3ABC>ZOLT:hello world");
  const Record80 header_plain = station.header_list[1];
  const base::Record120 latest_plain = station.latest_list[1];
  const std::string tag_plain = station.last_tag;
  for (const char* prompt : {"cmd:", "pms:"}) {
    // Without a new start the station would already be listed, and the line would count as a
    // repeat instead of creating entry 1 as the reference line did.
    SetUp();
    DoRcvPkt(std::string(prompt) + "W3ABC>ZOLT:hello world");
    EXPECT_EQ(station.last_tag, tag_plain) << prompt;
    EXPECT_EQ(station.header_list[1], header_plain) << prompt;
    EXPECT_EQ(station.latest_list[1], latest_plain) << prompt;
  }
}

TEST_F(Reception, LineOf129CharactersIsDroppedAndOf128Processed) {
  const std::string head = "W3ABC>ZOLT:";
  // The head has 11 characters, so 118 letters make a line of 129 and 117 make one of 128. The
  // length limit covers the whole line including the header, not just the information field.
  DoRcvPkt(head + std::string(129 - head.size(), 'x'));
  EXPECT_EQ(station.last_tag, "Long");
  EXPECT_EQ(station.latest_count, 0);
  DoRcvPkt(head + std::string(128 - head.size(), 'x'));
  EXPECT_NE(station.last_tag, "Long");
  EXPECT_EQ(station.latest_count, 1);
}

TEST_F(Reception, IgnoredFieldsEndBeforeTheStationBookkeeping) {
  // Each line has a valid header, so it is the information field that stops it. The "?ZOLT?" query
  // is recognised in small letters too.
  for (const char* line : {"W3ABC>ZOLT:Ping! ", "W3ABC>ZOLT:?WX?", "W3ABC>ZOLT:?ZOLT?", "W3ABC>ZOLT:?zolt?"}) {
    SetUp();
    DoRcvPkt(line);
    EXPECT_EQ(station.latest_count, 0) << line;
    EXPECT_TRUE(station.header_list[1].IsBlank()) << line;
    EXPECT_EQ(station.heard_counts[0][1], 0) << line;
  }
}

TEST_F(Reception, WeatherQueryMovesTheNextPositionWithinTenSeconds) {
  // The timer starts 500 seconds ahead, far outside the window, so the test fails if the query
  // leaves it alone. The upper limit itself is excluded.
  station.next_posit = kNow + 500;
  DoRcvPkt("W3ABC>ZOLT:?WX?");
  EXPECT_GE(station.next_posit, kNow);
  EXPECT_LT(station.next_posit, kNow + 10);
}

TEST_F(Reception, FirstPacketOfAStationCreatesItsEntriesAndCounts) {
  // The hour picks the row of heard_counts and the station's place in LatestList picks the column,
  // so this packet must be counted at [3][1].
  station.hour_index = 3;
  DoRcvPkt("W3ABC>ZOLT,RELAY*:hello world");
  EXPECT_EQ(station.latest_count, 1);
  // The list text is the callsign in columns 1-10, the receipt stamp in 11-16, a blank, then the
  // information field from column 18.
  EXPECT_EQ(station.latest_list[1].Trimmed(), "W3ABC     141020 hello world");
  // Digipeated: no "*" mark; the header follows from column 2.
  EXPECT_EQ(station.header_list[1].Trimmed(), " W3ABC>ZOLT,RELAY*:");
  EXPECT_EQ(station.heard_counts[3][1], 1);
}

TEST_F(Reception, DirectlyHeardStationIsMarkedAndTheMarkStays) {
  DoRcvPkt("W3ABC>ZOLT:direct");
  // Column 1 holds the mark and the header text starts in column 2. A path without "*" means that
  // the station was heard directly.
  EXPECT_EQ(station.header_list[1].At(1), '*');
  DoRcvPkt("W3ABC>ZOLT,RELAY*:digipeated");
  EXPECT_EQ(station.header_list[1].At(1), '*');
  // The header text is replaced by the later, digipeated one while column 1 keeps its mark. Get
  // takes a start column and a length: 18 header characters and one blank make 19.
  EXPECT_EQ(station.header_list[1].Get(2, 19), "W3ABC>ZOLT,RELAY*: ");
  // A second station heard just through a digipeater gets a blank in column 1 of its own entry, so
  // the mark belongs to one station and is not carried over.
  DoRcvPkt("K1XYZ>ZOLT,RELAY*:digipeated");
  EXPECT_EQ(station.header_list[2].At(1), ' ');
}

TEST_F(Reception, HourlyCountStopsAt99) {
  // The texts differ from packet to packet, yet the count for hour 0 stands still from the 99th
  // on.
  for (int i = 0; i < 150; ++i) DoRcvPkt("W3ABC>ZOLT:hello " + std::to_string(i));
  EXPECT_EQ(station.heard_counts[0][1], 99);
}

TEST_F(Reception, IdPacketGoesOnOnlyForANewStation) {
  station.beacons_only = base::kTrue;
  DoRcvPkt("W3ABC>ID:W3ABC/R RELAY");
  EXPECT_EQ(station.last_tag, "New:");
  EXPECT_EQ(station.latest_list[1].Trimmed(), "W3ABC     141020 W3ABC/R RELAY");
  // The changed text "/D" shows that an ID packet of a listed station stops early: the tag becomes
  // "ID: " and the list keeps the first text.
  DoRcvPkt("W3ABC>ID:W3ABC/R RELAY/D");
  EXPECT_EQ(station.last_tag, "ID: ");
  EXPECT_EQ(station.latest_list[1].Trimmed(), "W3ABC     141020 W3ABC/R RELAY");
}

TEST_F(Reception, NewBeaconTextGoesToTheAllListOnceWithATone) {
  station.beacons_only = base::kTrue;
  DoRcvPkt("W3ABC>BEACON:Net tonight at 8");
  EXPECT_EQ(station.last_tag, "New:");
  EXPECT_EQ(station.all_count, 1);
  EXPECT_EQ(station.all_list[1].Trimmed(), "W3ABC     141020 Net tonight at 8");
  // ASSERT ends the test here if no tone was recorded, because the next line would read past the
  // end of an empty list.
  ASSERT_EQ(speaker().tones().size(), 1u);
  EXPECT_EQ(speaker().tones()[0], (platform::Tone{1200, 3}));

  // The same text again is compared with what is stored: it gets "BCN:" instead of "New:", adds no
  // ALL list entry and sounds no second tone.
  DoRcvPkt("W3ABC>BEACON:Net tonight at 8");
  EXPECT_EQ(station.last_tag, "BCN:");
  EXPECT_EQ(station.all_count, 1);
  EXPECT_EQ(speaker().tones().size(), 1u);
}

TEST_F(Reception, QuietStationSoundsNoTone) {
  station.beacons_only = base::kTrue;
  station.quiet_on = base::kTrue;
  DoRcvPkt("W3ABC>BEACON:Net tonight at 8");
  // Quiet mode silences just the tone; the text is still recognised as new.
  EXPECT_EQ(station.last_tag, "New:");
  EXPECT_TRUE(speaker().tones().empty());
}

TEST_F(Reception, KilledObjectNotInTheListIsOnlyTagged) {
  // The sender is listed first, so the object line does not meet a new station. The object name
  // fills information characters 1-9, and character 10 tells a live object, "*", from a killed
  // one, "_".
  DoRcvPkt("W3ABC>ZOLT:hello");
  DoRcvPkt("W3ABC>ZOLT:BALLOON  _092345z3859.11N/07629.45WO gone");
  EXPECT_EQ(station.last_tag, "Kld:");
  EXPECT_EQ(station.posit_count, 0);
  EXPECT_FALSE(base::On(station.posit_pending));
}

TEST_F(Reception, KilledObjectInTheListIsStoredAsKilled) {
  DoRcvPkt("W3ABC>ZOLT:BALLOON  *092345z3859.11N/07629.45WO/A=012000");
  ASSERT_TRUE(base::On(station.posit_pending));
  // This is the step that ReceiveLines takes after a line. UpdateStation reads update_record and
  // found_index, so the pending record has to be copied over before the call.
  station.update_record = station.new_posit;
  UpdateStation();
  DoRcvPkt("W3ABC>ZOLT:BALLOON  _092355z3859.11N/07629.45WO/A=000000");
  EXPECT_EQ(station.found_index, 1);
  // Record column 18 is the first character of the report. A killed object carries "-" there, not
  // the "_" that was received.
  EXPECT_EQ(station.new_posit.At(18), '-');
}

TEST_F(Reception, SsidSymbolTableIsReplacedByAZolt1Line) {
  // The table has 17 characters, a to q. The second line brings 18 and is ignored as a whole
  // rather than cut, so the old table stays.
  DoRcvPkt("W3ABC>ZOLT:!ZOLT1<abcdefghijklmnopq");
  EXPECT_EQ(station.ssid_symbol_table, "abcdefghijklmnopq");
  DoRcvPkt("W3ABC>ZOLT:!ZOLT1<abcdefghijklmnopqr");
  EXPECT_EQ(station.ssid_symbol_table, "abcdefghijklmnopq");
}

TEST_F(Reception, SatfacStationIsNoted) {
  DoRcvPkt("SATFAC-1>ZOLT:hello");
  EXPECT_FLOAT_EQ(station.sat_fac_heard, kNow);
}

TEST_F(Reception, StatusRowShowsTheTagOnlyForLinesOver12Characters) {
  // The status row is the bottom row; the tag goes to column 2.
  auto& ega = platform::host().ega;
  const int top = (station.bottom_row - 1) * ega.row_height();
  const auto row_has_ink = [&] {
    // The row's first pixel line is the lower edge of the frame above it.
    for (int y = top + 1; y < top + ega.row_height(); ++y)
      for (int x = 8; x < 48; ++x)
        if (ega.page(0).At(x, y) != 0) return true;
    return false;
  };
  DoRcvPkt("W3A>ZOLT:abc");  // 12 characters
  EXPECT_FALSE(row_has_ink());
  DoRcvPkt("W3A>ZOLT:abcd");
  EXPECT_TRUE(row_has_ink());
}

TEST_F(Reception, TraceTextTellsWhenALineIsDone) {
  DoRcvPkt("W3ABC>ZOLT:hello");
  EXPECT_EQ(station.trace_text, "Finished RcvPkt");
}

// ---- Positions through the whole line ----

TEST_F(Reception, PositionReportOfANewStationIsLeftPendingWithItsComment) {
  DoRcvPkt("W3ABC>ZOLT:@092345z3859.11N/07629.45W>090/025 car");
  // The station is already entered in PositList, but its report waits in new_posit until
  // UpdateStation runs.
  EXPECT_TRUE(base::On(station.posit_pending));
  EXPECT_EQ(station.found_index, 1);
  EXPECT_EQ(station.posit_list[1].Get(1, 10), "W3ABC     ");
  // The 34 characters run from the type character through "090/025"; the comment " car" behind
  // them is checked in LatestList.
  EXPECT_EQ(station.new_posit.Get(18, 34), "@092345z3859.11N/07629.45W>090/025");
  // The comment of a new station goes to LatestList with the time prefix.
  EXPECT_EQ(station.latest_list[1].Trimmed(), "W3ABC     141020 @092345/car");
}

TEST_F(Reception, ObjectIsReframedUnderItsOwnNameWithTheSenderMark) {
  DoRcvPkt("W3ALL>ZOLT:BALLOON  *092345z3859.11N/07629.45WO/A=012000 high flyer");
  ASSERT_TRUE(base::On(station.posit_pending));
  EXPECT_EQ(station.new_posit.Get(1, 10), "BALLOON   ");
  EXPECT_EQ(station.new_posit.Get(18, 27), "*092345z3859.11N/07629.45WO");
  // Information characters 59-63 of the reframed line are record 76-80.
  EXPECT_EQ(station.new_posit.Get(76, 5), "<ALL>");
  EXPECT_EQ(station.posit_list[1].Get(1, 10), "BALLOON   ");
  // The sender's LatestList entry keeps the sender's callsign.
  EXPECT_EQ(station.latest_list[1].Get(1, 10), "W3ALL     ");
  EXPECT_EQ(base::FindLatest("W3ALL"), 1);
}

// ---- "?ZOLT?" ----

TEST_F(Reception, GeneralQueryIsAnsweredByAreaOfTheMapCentre) {
  struct Case {
    float view_lat, view_long;
    bool hf;
    bool answers;
    float earliest, latest;
  };
  // Delays are whole seconds, from 4 to 63, or from 8 to 127 on HF. A map centre at 45 N 120 W
  // lies outside the area and leaves the timers alone.
  const std::vector<Case> cases = {
      {39, 76, false, true, 4, 63},
      {39, 76, true, true, 8, 127},
      {45, 120, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    // The delay is random, so forty seeds sample the range. A fixed seed makes a failure
    // repeatable, and it is printed with the failed check.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SetUp();
      base::Randomize(seed);
      station.view_lat = c.view_lat;
      station.view_long = c.view_long;
      station.hf_band = base::Flag(c.hf);
      station.next_beacon = station.next_posit = kNow + 1000;
      DoRcvPkt("W3ABC>ZOLT:?ZOLT?");
      if (!c.answers) {
        EXPECT_FLOAT_EQ(station.next_beacon, kNow + 1000);
        continue;
      }
      const float delay = station.next_beacon - kNow;
      EXPECT_GE(delay, c.earliest) << seed;
      EXPECT_LE(delay, c.latest) << seed;
      EXPECT_FLOAT_EQ(delay, std::floor(delay));
      EXPECT_FLOAT_EQ(station.next_posit, station.next_beacon);
    }
  }
}

TEST_F(Reception, ShortRangeQueryIsAnsweredAfterExactlyFourSecondsAndMovesTimers) {
  station.posit_count = 2;
  // Entry 1 is due in 100 seconds and is brought forward to 9. Entry 2 is due in 5, sooner than
  // the answer would need, and must not be put back.
  station.next_xmit[1] = kNow + 100;
  station.next_xmit[2] = kNow + 5;
  station.out_msg_count = 1;
  station.msg_next_xmit[1] = kNow + 300;
  // The query carries latitude, longitude and a range of 5 miles. At this short range the delay is
  // a fixed 4 seconds, so no seed is needed.
  DoRcvPkt("W3ABC>ZOLT:?ZOLT?39.000 -76.000 0005");
  EXPECT_FLOAT_EQ(station.next_beacon, kNow + 4);
  EXPECT_FLOAT_EQ(station.next_posit, kNow + 4);
  EXPECT_FLOAT_EQ(station.next_xmit[1], kNow + 8 + 1);
  EXPECT_FLOAT_EQ(station.next_xmit[2], kNow + 5);
  EXPECT_FLOAT_EQ(station.msg_next_xmit[1], kNow + 8 + 2);
}

TEST_F(Reception, QueryForAnotherAreaIsNotAnswered) {
  station.next_beacon = kNow + 1000;
  // 45 N 120 W, range 50 miles: the own station at 39 N 76 W is outside.
  DoRcvPkt("W3ABC>ZOLT:?ZOLT?45.000 120.000 0050");
  EXPECT_FLOAT_EQ(station.next_beacon, kNow + 1000);
  // With signed longitudes the query's East-positive -76 is 76 W.
  station.query_signed_long = base::kTrue;
  // Without the minus sign the same figures now mean 76 E, far from the own station, so the timer
  // must not move.
  DoRcvPkt("W3ABC>ZOLT:?ZOLT?39.000 76.0000 0050");
  EXPECT_FLOAT_EQ(station.next_beacon, kNow + 1000);
  DoRcvPkt("W3ABC>ZOLT:?ZOLT?39.000 -76.000 0050");
  EXPECT_LT(station.next_beacon, kNow + 1000);
}

// ---- VIEW screen marks ----

int FrameColourAtLeftEdge(int row) {
  auto& ega = platform::host().ega;
  // Pixel 0 is the left side of the frame. The offset of 2 keeps clear of the row's first pixel
  // line, which belongs to the frame above.
  return ega.page(0).At(0, (row - 1) * ega.row_height() + 2);
}

TEST_F(Reception, ViewScreenFramesTheLineInTheColourOfHowItWasTaken) {
  struct Case {
    const char* line;
    int colour;
  };
  // An answered query is framed in 4 and new text in 10. An ignored field and a line without a
  // header both leave colour 0.
  const std::vector<Case> cases = {
      {"W3ABC>ZOLT:?ZOLT?", 4},
      {"W3ABC>ZOLT:new beacon text", 10},
      {"W3ABC>ZOLT:Ping! ", 0},
      {"bad line", 0},
  };
  for (const auto& c : cases) {
    SetUp();
    station.screen_name = "VIEW";
    DoRcvPkt(c.line);
    EXPECT_EQ(FrameColourAtLeftEdge(station.bottom_row - 1), c.colour) << c.line;
  }
}

TEST_F(Reception, ViewScreenLeavesTheStatusRowFree) {
  station.screen_name = "VIEW";
  // The line is longer than 12 characters, so on another screen its tag could appear in the status
  // row. The VIEW screen has to keep that row empty.
  DoRcvPkt("W3ABC>ZOLT:Ping! and more text");
  auto& ega = platform::host().ega;
  const int top = (station.bottom_row - 1) * ega.row_height();
  for (int y = top + 1; y < top + ega.row_height() - 1; ++y)
    for (int x = 8; x < 632; ++x) ASSERT_EQ(ega.page(0).At(x, y), 0);
}

// ---- Hostile input ----

TEST_F(Reception, ArbitraryBytesNeverBreakTheRecords) {
  // The explicit length of 14 keeps the three zero bytes behind the 11 header characters; a plain
  // C string would end at the first of them.
  std::vector<std::string> lines = {
      "", ">", ":", "W3ABC>", "W3ABC>:", std::string(5000, ':'), std::string("W3ABC>ZOLT:\0\0\0", 14),
      "W3ABC>ZOLT:!", "W3ABC>ZOLT:!....", "W3ABC>ZOLT:         *", "W3ABC>ZOLT:         _",
      "W3ABC>ZOLT:12345,,,,,,,,,,,,,,,,,,,,,,,,,,,,", "ZOLT DE", "ZOLT DE W3ABC 9/", "ZOLT DE W3ABC 9!'()",
      "W3A>B,C,D:x\xff\x80\x01\x02\x03", "A>B:C" + std::string(200, '!'),
  };
  // The bytes come from a formula, so a failure can be repeated. Two hundred different callsigns
  // are far more than the 78 places in a list, and the lines stay below 128 characters, so the
  // length test does not stop them.
  for (int i = 0; i < 200; ++i) {
    std::string s = "W" + std::to_string(i) + "XY>ZOLT:";
    for (int j = 0; j < i % 90; ++j) s += static_cast<char>((i * 37 + j * 11) % 256);
    lines.push_back(s);
  }
  for (const auto& line : lines) {
    DoRcvPkt(line);
    // Pending positions are applied as well, so that odd bytes also reach PositList and the track
    // memory.
    if (base::On(station.posit_pending)) {
      station.update_record = station.new_posit;
      UpdateStation();
    }
  }
  EXPECT_LE(station.latest_count, 78);
  EXPECT_LE(station.posit_count, 78);
  // A record must keep its 120 characters whatever was written to it, since its fields are found
  // by column.
  for (std::size_t i = 0; i < station.latest_list.size(); ++i)
    EXPECT_EQ(station.latest_list[i].view().size(), 120u);
}


// ---- Reading the TNC ----

using ReceiveFromTnc = MemoryTncTest;

TEST_F(ReceiveFromTnc, ViewRingKeepsTheLast13LinesAndWraps) {
  // The carriage return ends a line for the reader and is not stored in the ring.
  for (int i = 1; i <= 14; ++i) tnc_->Feed("W3ABC>ZOLT:line " + std::to_string(i) + "\r");
  ReceiveLines();
  EXPECT_EQ(station.packet_count, 14);
  EXPECT_EQ(station.view_ring[0], "W3ABC>ZOLT:line 14");
  EXPECT_EQ(station.view_ring[1], "W3ABC>ZOLT:line 2");
  EXPECT_EQ(station.view_ring[12], "W3ABC>ZOLT:line 13");
  EXPECT_EQ(station.view_ring_next, 1);
}

TEST_F(ReceiveFromTnc, PendingPositionIsAppliedToTheStation) {
  tnc_->Feed("W3ABC>ZOLT:@092345z3859.11N/07629.45W>090/025 car\r");
  ReceiveLines();
  EXPECT_EQ(station.posit_count, 1);
  EXPECT_EQ(station.posit_list[1].Get(1, 51), "W3ABC     141020 @092345z3859.11N/07629.45W>090/025");
  // The new station's default record differs from its first report, so the first position already
  // counts as a move and starts the track.
  EXPECT_EQ(station.track_index, 1);
}

TEST_F(ReceiveFromTnc, OwnStationIsNeverUpdatedFromAReceivedLine) {
  // Without this the header test would reject the own packet, and the record would stay unchanged
  // for the wrong reason.
  station.hear_own = base::kTrue;
  const base::Record80 own = station.posit_list[0];
  tnc_->Feed("N0CALL>ZOLT:@092345z3859.11N/07629.45W>090/025 car\r");
  ReceiveLines();
  EXPECT_EQ(station.posit_list[0], own);
}

}  // namespace
}  // namespace zolt::decode::testing
