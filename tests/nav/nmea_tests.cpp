// NMEA sentences into position records: the record columns of each
// sentence type, the open fix and how it is applied (VTG at once, the next
// GGA committing it, the main loop after 2 s), the time prefix and the
// clock setting, and sentences that are broken in every way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/state.h"
#include "base/tables.h"
#include "core/main_loop.h"
#include "decode/receive.h"
#include "nav/nmea.h"
#include "platform/host.h"
#include "platform/serial.h"

namespace zolt::nav {
namespace {

using platform::host;
using zolt::testing::Reading;

// 14 March 2024, 10:20:00 local time (zone -5); own station N0CALL with the
// symbol "-".
class NmeaTest : public ::testing::Test {
 protected:
  // Tests that need another hour or a fresh table call StartAt again themselves, so this start is
  // the default one.
  void SetUp() override { StartAt(Reading(2024, 3, 14, 10, 20, 0)); }

  // Puts a new host on a virtual clock and writes the own station into slot 0 of both lists. In
  // the position record columns 1-10 hold the callsign, 11-16 the stamp, 18-25 the report time,
  // 26-43 the position, 44 the symbol and the text begins at 45; the column numbers used
  // throughout these tests rest on that layout. The stamps are made last, when the new clock is
  // already in place.
  void StartAt(const platform::ClockReading& start) {
    zolt::testing::InstallTestHost(start);
    station.posit_list[0].Assign("N0CALL    141020 @141020/3900.00N/07600.00W-NewUser");
    station.latest_list[0].Assign("N0CALL    141020 @141020/ZOLT 6.5 on line.");
    base::MakeStamps();
  }

  // Moves the virtual clock without waiting. The cast is unchecked, so it holds only while the
  // host runs on the virtual time source that StartAt relies on.
  static void Advance(double seconds) {
    static_cast<platform::VirtualTimeSource&>(host().clock->source()).Advance(seconds);
  }
  static float Now() { return host().clock->SecondsSinceMidnight(); }

  // A sentence of the own receiver.
  bool Own(const std::string& sentence) {
    // Starts false, so a true result can only come from the decoder saying that the reading is
    // complete.
    bool complete = false;
    DecodeNmea(sentence, 0, "N0CALL", complete, station.new_posit);
    return complete;
  }
  // A sentence inside a packet of another station.
  bool Relayed(const std::string& call, const std::string& sentence) {
    // The decoder is told how many characters stand before the sentence: ">ZOLT:" is 6, so "K1ABC"
    // gives 5 + 6 = 11, while a sentence of the own receiver gives 0.
    const std::string line = call + ">ZOLT:" + sentence;
    bool complete = false;
    DecodeNmea(line, static_cast<int>(call.size()) + 6, call, complete, station.new_posit);
    return complete;
  }

  // The record has a fixed width, so its trailing blanks are trimmed to let the tests compare it
  // with a plain literal.
  static std::string Deferred() { return std::string(station.deferred_record.Trimmed()); }
  // A time of zero means that no fix is open; any other value means one is waiting for its course
  // or its commit.
  static bool FixOpen() { return station.deferred_pos_time != 0; }
};

constexpr char kGga[] = "$GPGGA,123519,4807.0389,N,01131.0004,E,1,08,0.9,545.4,M,46.9,M,,*47";

// Each sentence must leave an open fix whose whole record matches, blanks included. In the first
// one 123519 becomes "@141235z": the UTC day 14, then hour and minute, with the seconds dropped.
TEST_F(NmeaTest, SentencesBuildRecordsColumnByColumn) {
  struct Case {
    const char* sentence;
    const char* record;
  };
  // The two GLL cases keep the local stamp "@141020/" although the sentence has a time of its own,
  // 225444. The GGA without a time gets seven stars, which keep the position in columns 26-43.
  const std::vector<Case> cases = {
      // Four decimals of minutes keep two (cut, not rounded); fix quality 1.
      {kGga, "N0CALL    141020 @141235z4807.03N/01131.00E-GGA/NUL/ZOLT/GGA FIX/ALT=545.4"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*47",
       "N0CALL    141020 @141235z4807.03N/01131.00E-GGA/NUL/ZOLT/Last gps fix/ALT=545.4"},
      // Ends after the fix quality and satellite fields.
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,05",
       "N0CALL    141020 @141235z4807.03N/01131.00E-GGA/NUL/ZOLT/PACCOMM 3.1 GGA"},
      // An empty altitude adds nothing.
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,M,46.9,M,,*47",
       "N0CALL    141020 @141235z4807.03N/01131.00E-GGA/NUL/ZOLT/GGA FIX"},
      // No time field.
      {"$GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,",
       "N0CALL    141020 *******/4807.03N/01131.00E-GGA/NUL/ZOLT/GGA FIX/ALT=545.4"},
      // A short latitude stays inside its columns.
      {"$GPGGA,123519,4807.0,N,01131.000,W,1,08,0.9,5,M",
       "N0CALL    141020 @141235z4807.0 N/01131.00W-GGA/NUL/ZOLT/GGA FIX/ALT=5"},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A",
       "N0CALL    141020 @141020/4916.45N/12311.12W-GLL/NUL/ZOLT/Last NMEA fix"},
      {"$LCGLL,4916.45,N,12311.12,W,225444,A",
       "N0CALL    141020 @141020/4916.45N/12311.12W-GLL/NUL/ZOLT/Last LORAN fix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    // A fresh start for each case, since a fix left open by the case before would be committed by
    // the next GGA or GLL.
    StartAt(Reading(2024, 3, 14, 10, 20, 0));
    Own(c.sentence);
    EXPECT_TRUE(FixOpen());
    EXPECT_EQ(Deferred(), c.record);
    // Index 0 is the own station's slot; stations that are heard start at 1.
    EXPECT_EQ(station.deferred_index, 0);
  }
}

// A GLL from the LC talker is tagged as LORAN and not by its sentence type. The VTG leaves the tag
// as it found it, which the odd value "LN2:" set beforehand makes visible.
TEST_F(NmeaTest, TagsNameTheSentenceAndTheLoranTalker) {
  Own(kGga);
  EXPECT_EQ(station.last_tag, "GGA:");
  Own("$LCGLL,4916.45,N,12311.12,W,225444,A");
  EXPECT_EQ(station.last_tag, "LOR:");
  Own("$GPZDA,201530.00,04,07,2002,00,00*60");
  EXPECT_EQ(station.last_tag, "ZDA:");
  station.last_tag = "LN2:";
  Own("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48");
  EXPECT_EQ(station.last_tag, "LN2:");
}

// Compared with the own station's record, the symbol column holds "/" for "-" and the source in
// columns 52-56 reads "/raw*" for "/ZOLT". The count becomes 1 because slot 0 is not counted.
TEST_F(NmeaTest, RelayedSentenceIsMarkedRawWithTheStationsSymbol) {
  Relayed("K1ABC", kGga);
  ASSERT_EQ(station.posit_count, 1);
  EXPECT_EQ(station.deferred_index, 1);
  EXPECT_EQ(Deferred(), "K1ABC     141020 @141235z4807.03N/01131.00E/GGA/NUL/raw*/GGA FIX/ALT=545.4");
  // The same station again is found, not added.
  Relayed("K1ABC", kGga);
  EXPECT_EQ(station.posit_count, 1);
}

// Each sentence lacks a part of its position or ends before it. None may open a fix or touch the
// waiting record, and the operator sees the message on row 1.
TEST_F(NmeaTest, BadPositionGivesNoRecordAndShowsTheTextRead) {
  const std::vector<const char*> bad = {
      "$GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M",      // no latitude
      "$GPGGA,123519,4807.038,,01131.000,E,1,08",           // no N/S
      "$GPGGA,123519,4807.038,N,01131.000",                 // line ends before E/W
      "$GPGLL,4916.45,N,,W,225444,A",                       // no longitude
      "$GPGGA,123519",                                      // nothing after the time
  };
  for (const char* sentence : bad) {
    SCOPED_TRACE(sentence);
    StartAt(Reading(2024, 3, 14, 10, 20, 0));
    Own(sentence);
    EXPECT_FALSE(FixOpen());
    EXPECT_TRUE(station.deferred_record.IsBlank());
    EXPECT_TRUE(zolt::testing::ShowsText(1, 17, " BAD NMEA L/L: "));
  }
}

// The course and speed go into columns 45-51 in place of "GGA/NUL". The true course and the speed
// in knots are used: 054.7 and 005.5 give "055/006". The magnetic course is not written, yet its
// field must not be empty; "abc" there is accepted.
TEST_F(NmeaTest, VtgWithinThreeSecondsCompletesTheOpenFix) {
  struct Case {
    const char* vtg;
    double after_s;
    const char* course_speed;  // null: the VTG is ignored
  };
  const std::vector<Case> cases = {
      {"$GPVTG,123.4,T,120.1,M,5.6,N,10.4,K", 1.0, "123/006"},
      {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", 2.5, "055/006"},
      // Three digits each, rounded, within 0-360 and 0-999, as from an RMC.
      {"$GPVTG,90.0,T,88.0,M,60.0,N,111.1,K", 1.0, "090/060"},
      {"$GPVTG,359.7,T,357.0,M,1000.4,N,1852.7,K", 1.0, "360/999"},
      {"$GPVTG,7,T,5,M,0.69,N,1.3,K", 1.0, "007/001"},
      {"$GPVTG,-3,T,abc,M,-1,N,0,K", 1.0, "000/000"},
      {"$GPVTG,123.4,T,,M,5.6,N,10.4,K", 1.0, "VTG/ERR"},  // no magnetic course
      {"$GPVTG,123.4,T,120.1,M", 1.0, "VTG/ERR"},          // no speed
      {"$GPVTG,123.4,T,120.1,M,5.6,N,10.4,K", 3.1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vtg);
    StartAt(Reading(2024, 3, 14, 10, 20, 0));
    Relayed("K1ABC", kGga);
    // No main loop runs here, so a fix older than 2 s stays open and the decoder's own limit of 3
    // s is what gets tested: 2.5 s is still in time, 3.1 s is too late.
    Advance(c.after_s);
    Relayed("K1ABC", c.vtg);
    if (c.course_speed) {
      EXPECT_TRUE(base::On(station.vtg_done));
      EXPECT_EQ(station.deferred_record.Get(45, 7), c.course_speed);
      // The text behind the speed must not move, or the source mark would no longer be found in
      // columns 52-56.
      EXPECT_EQ(station.deferred_record.Get(52, 5), "/raw*");
    } else {
      EXPECT_FALSE(base::On(station.vtg_done));
      EXPECT_EQ(station.deferred_record.Get(45, 7), "GGA/NUL");
    }
  }
}

// The open fix belongs to one station. A course from another one, even at the same moment, would
// give K1ABC a movement it never reported.
TEST_F(NmeaTest, VtgOfAnotherStationLeavesTheOpenFixAlone) {
  Relayed("K1ABC", kGga);
  Relayed("W3XYZ", "$GPVTG,123.4,T,120.1,M,5.6,N,10.4,K");
  EXPECT_FALSE(base::On(station.vtg_done));
  EXPECT_EQ(station.deferred_record.Get(45, 7), "GGA/NUL");
}

// With an empty callsign there is no station to look up, and adding one would leave a nameless
// entry in the list.
TEST_F(NmeaTest, VtgWithoutCallsignAddsNoStation) {
  station.last_tag = "LN2:";
  bool complete = false;
  DecodeNmea("$GPVTG,123.4,T,120.1,M,5.6,N,10.4,K", 0, "", complete, station.new_posit);
  EXPECT_EQ(station.posit_count, 0);
  EXPECT_FALSE(base::On(station.vtg_done));
}

TEST_F(NmeaTest, NextGgaCommitsTheOpenFix) {
  Relayed("K1ABC", kGga);
  // Copied now, because the next GGA overwrites the waiting record with its own fix.
  const base::Record80 first = station.deferred_record;
  Advance(1);
  Relayed("K1ABC", "$GPGGA,123520,4807.1000,N,01131.2000,E,1,08,0.9,545.4,M,46.9,M,,*47");
  // The first fix is handed over through the commit index and record, while the second takes its
  // place as the open one. Index 1 is K1ABC's slot.
  EXPECT_EQ(station.commit_index, 1);
  EXPECT_EQ(station.commit_record, first);
  EXPECT_EQ(station.deferred_record.Get(26, 18), "4807.10N/01131.20E");
  // A GLL commits in the same way.
  station.commit_index = -1;
  Relayed("K1ABC", "$GPGLL,4916.45,N,12311.12,W,225444,A");
  // The index was set back to -1 before the GLL, so a 1 here was written by the GLL and is not
  // left from the GGA.
  EXPECT_EQ(station.commit_index, 1);
  EXPECT_EQ(station.commit_record.Get(26, 18), "4807.10N/01131.20E");
}

// An RMC brings position, course and speed together, so it has nothing to wait for: the record
// goes straight to the new position and no fix is opened. The sentence gives speed before course,
// the record course before speed, so 022.4,084.4 becomes "084/022".
TEST_F(NmeaTest, RmcWithStatusAFillsTheNewPosition) {
  Relayed("K1ABC", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  EXPECT_TRUE(base::On(station.posit_pending));
  EXPECT_EQ(std::string(station.new_posit.Trimmed()),
            "K1ABC     141020 @141235z4807.03N/01131.00E/084/022/raw*/RMC Fix");
  EXPECT_FALSE(FixOpen());
}

// The same rounding and limits as for a VTG, with the two fields swapped: "0.69,181.39" becomes
// "181/001", and 1000.4 knots stops at 999 so that the seven columns are kept. Text or a negative
// number reads as 000.
TEST_F(NmeaTest, RmcCourseAndSpeedAreWrittenAsThreeDigitsEach) {
  struct Case {
    const char* speed_course;  // the RMC's speed and course fields
    const char* record;        // columns 45-51
  } const cases[] = {
      {"60.0,90.0", "090/060"}, {"0.69,181.39", "181/001"},  {"022.4,084.5", "085/022"},
      {"5,7", "007/005"},       {"1000.4,359.7", "360/999"}, {"-3,abc", "000/000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed_course);
    StartAt(Reading(2024, 3, 14, 10, 20, 0));
    Relayed("K1ABC", std::string("$GPRMC,123519,A,4807.038,N,01131.000,E,") + c.speed_course + ",230394");
    EXPECT_EQ(station.new_posit.Get(45, 7), c.record);
  }
}

// A burst's GGA and RMC are one fix: the RMC gives the open GGA fix its
// course and speed, and the next GGA starts from them.
TEST_F(NmeaTest, RmcCompletesTheOpenFixAndTheNextFixKeepsItsCourse) {
  Own(kGga);
  EXPECT_TRUE(Own("$GPRMC,123519,A,4807.038,N,01131.000,E,0.69,181.39,230394"));
  EXPECT_TRUE(base::On(station.vtg_done));
  EXPECT_FALSE(base::On(station.posit_pending)) << "no second record of the same fix";
  EXPECT_EQ(Deferred(), "N0CALL    141020 @141235z4807.03N/01131.00E-181/001/ZOLT/GGA FIX/ALT=545.4");
  station.posit_list[0] = station.deferred_record;  // as the station update applies it
  // The stored record now carries "181/001" and the "/ZOLT" mark in columns 52-56, so the new fix
  // begins with that course instead of "GGA/NUL". Once the mark is changed to "/raw*" below, the
  // same sentence gives "GGA/NUL" again.
  Own(kGga);
  EXPECT_EQ(station.deferred_record.Get(45, 7), "181/001");
  Own("$GPGLL,4916.45,N,12311.12,W,225444,A");
  EXPECT_EQ(station.deferred_record.Get(45, 7), "181/001");
  // Another receiver's fixes, or a record the user wrote, give nothing.
  station.posit_list[0].Put(52, 5, "/raw*");
  Own(kGga);
  EXPECT_EQ(station.deferred_record.Get(45, 7), "GGA/NUL");
}

// Empty fields are kept apart from unreadable ones: nothing sent gives "NUL/NUL", while "-3,abc"
// gives "000/000". The position is still taken.
TEST_F(NmeaTest, RmcWithoutCourseOrSpeedReadsNulNul) {
  Relayed("K1ABC", "$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394");
  EXPECT_TRUE(base::On(station.posit_pending));
  EXPECT_EQ(station.new_posit.Get(45, 7), "NUL/NUL");
}

// The status must be A and the position readable, otherwise nothing is stored. The reading still
// counts as complete, so a receiver without a fix also ends its turn.
TEST_F(NmeaTest, RmcVoidOrBrokenIsIgnored) {
  for (const char* rmc : {"$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394",
                          "$GPRMC,123519,,4807.038,N,01131.000,E,022.4,084.4,230394",
                          "$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394"}) {
    SCOPED_TRACE(rmc);
    StartAt(Reading(2024, 3, 14, 10, 20, 0));
    const bool complete = Relayed("K1ABC", rmc);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(base::On(station.posit_pending));
    EXPECT_TRUE(station.new_posit.IsBlank());
  }
}

// The order of the sentences matters: the first VTG comes before any fix and does not complete the
// reading, the same VTG after a GGA does.
TEST_F(NmeaTest, ReadingCompletesWithRmcOrWithVtgAfterAFix) {
  EXPECT_FALSE(Own("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_FALSE(Own(kGga));
  EXPECT_TRUE(base::On(station.gps_seen));
  EXPECT_TRUE(Own("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  // Cleared to show that an RMC completes the reading without relying on the mark a GGA left.
  station.gps_seen = base::kFalse;
  EXPECT_TRUE(Own("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394"));
}

// The relayed fix comes first and must change neither value, since it says nothing about the own
// receiver. The read time can be compared exactly because the virtual clock stands still between
// the two readings.
TEST_F(NmeaTest, OwnFixClearsThePlacementHintAndNotesTheRead) {
  station.own_pos_unset = base::kTrue;
  Relayed("K1ABC", kGga);
  EXPECT_TRUE(base::On(station.own_pos_unset));
  EXPECT_EQ(station.aux_last_read, 0);
  Own(kGga);
  EXPECT_FALSE(base::On(station.own_pos_unset));
  EXPECT_EQ(station.aux_last_read, Now());
}

TEST_F(NmeaTest, SharedPortGoesBackToTheTncAfterEachSentence) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  // The reference is taken before the port moves into the host; the object itself stays where it
  // is, so the reference remains good.
  auto& tnc = *port;
  host().tnc_port = std::move(port);
  station.tnc_present = base::kTrue;
  station.hsp_on = base::kTrue;
  // The rest of a cut-off sentence waits in the buffer. It must be gone afterwards, or the next
  // TNC line would begin with it.
  tnc.Feed("$GPRMC,leftover");
  Own(kGga);
  // DTR and RTS must both be on again, whatever the other control bits are.
  EXPECT_EQ(tnc.ModemControl() & (platform::kMcrDtr | platform::kMcrRts), platform::kMcrDtr | platform::kMcrRts);
  EXPECT_EQ(tnc.Available(), 0);
  EXPECT_NEAR(station.aux_last_read, Now(), 0.5);
}

TEST_F(NmeaTest, ViewScreenFramesTheStatusBandInCyan) {
  station.screen_name = "VIEW";
  Own("$GPZDA,201530.00,04,07,2002,00,00*60");
  const auto& page = host().ega.page(host().ega.draw_page());
  // Rows count from 1 and pixel lines from 0, hence the -1: with 25 rows of 14 pixels the last
  // line is 349.
  const int bottom_edge = station.bottom_row * host().ega.row_height() - 1;
  EXPECT_TRUE(zolt::testing::LineHasColour(page, bottom_edge, 0, 639, 3));
}

TEST_F(NmeaTest, InfoGgaShowsTheSentenceAboveTheStatusRow) {
  station.info_gga = base::kTrue;
  Own(kGga);
  // Column 1 carries the frame's left edge.
  EXPECT_TRUE(zolt::testing::ShowsText(station.bottom_row - 1, 2, "GGA DATA:  123519,4807.0389,N"));
}

// The sentence has no date, so the day comes from the PC clock and the zone. At zone -5, 02:10 UTC
// is 21:10 of the day before, so the 14th becomes the 15th; 12:10 UTC is 07:10 of the same day,
// and at zone +3 02:10 UTC is 05:10, so both stay on the 14th.
TEST_F(NmeaTest, TimePrefixTakesTheUtcDay) {
  struct Case {
    int day;
    const char* time;
    float zone;
    bool zulu;
    const char* prefix;
  };
  const std::vector<Case> cases = {
      {14, "021012", -5, false, "@150210z"},  // 21:10 local is 02:10 UTC of the next day
      {14, "121012", -5, false, "@141210z"},
      {31, "021012", -5, false, "@010210z"},  // day 32 reads 01
      {14, "021012", -5, true, "@140210z"},   // a UTC clock has the UTC day already
      {14, "021012", 3, false, "@140210z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    StartAt(Reading(2024, 3, c.day, 21, 10, 0));
    station.time_zone = c.zone;
    station.zulu_clock = base::Flag(c.zulu);
    // The column of the comma behind "$GPGGA", counted from 1.
    int column = 7;
    EXPECT_EQ(NmeaTime(std::string("$GPGGA,") + c.time + ".00,4807.038,N", column), c.prefix);
  }
}

// At zone -5 the GPS time 19:25:12 is 14:25:12 here, so the PC clock goes back from 14:37:05 to
// the GPS minutes and seconds.
TEST_F(NmeaTest, TimesyncSetsMinutesAndSecondsOnce) {
  StartAt(Reading(2024, 3, 14, 14, 37, 5));
  station.timesync = base::kTrue;
  Own("$GPGGA,192512,4807.038,N,01131.000,E,1,08,0.9,545.4,M");
  platform::ClockReading now = host().clock->Now();
  EXPECT_EQ(now.hour, 14);
  EXPECT_EQ(now.minute, 25);
  EXPECT_EQ(now.second, 12);
  EXPECT_FALSE(base::On(station.timesync));
  EXPECT_TRUE(zolt::testing::ShowsText(1, 17, " * PC now locked to GPS mins *"));
  EXPECT_EQ(zolt::testing::TestSpeaker().tones().size(), 1u);

  // The request was used up by the first sentence, so this later time changes nothing and sounds
  // no second tone.
  Own("$GPGGA,194000,4807.038,N,01131.000,E,1,08,0.9,545.4,M");
  now = host().clock->Now();
  EXPECT_EQ(now.minute, 25);
  EXPECT_EQ(zolt::testing::TestSpeaker().tones().size(), 1u);
}

// Only minutes and seconds are taken from the GPS, so near a full hour the hour may have to step
// with them: 14:59:58 with 00:01 must become 15:00, not 14:00. For 14:37 and minute 10, 14:10 is
// 27 minutes away and 15:10 is 33, so the hour stays. At midnight a step would need another day,
// so the hour is kept.
TEST_F(NmeaTest, TimesyncKeepsTheNearestHour) {
  struct Case {
    int hour, minute, second;  // the PC clock
    const char* gps_time;
    int set_hour, set_minute;
  };
  const std::vector<Case> cases = {
      {14, 59, 58, "190001", 15, 0},
      {15, 0, 2, "195959", 14, 59},
      {14, 37, 5, "191000", 14, 10},
      {23, 59, 58, "050001", 23, 0},  // the day is not changed
      {0, 0, 2, "045959", 0, 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gps_time);
    StartAt(Reading(2024, 3, 14, c.hour, c.minute, c.second));
    station.timesync = base::kTrue;
    int column = 7;
    NmeaTime(std::string("$GPGGA,") + c.gps_time + ",4807.038,N", column);
    const platform::ClockReading now = host().clock->Now();
    EXPECT_EQ(now.hour, c.set_hour);
    EXPECT_EQ(now.minute, c.set_minute);
    EXPECT_EQ(now.day, 14);
  }
}

// An empty time, one with a letter in it and one with minute 75 must each leave both the clock and
// the request alone. The request then waits for the next good time, which here comes with an RMC.
TEST_F(NmeaTest, TimesyncWaitsForAReadableTime) {
  StartAt(Reading(2024, 3, 14, 14, 37, 5));
  station.timesync = base::kTrue;
  Own("$GPGGA,,4807.038,N,01131.000,E,1,08");
  Own("$GPGGA,19x5,4807.038,N,01131.000,E,1,08");
  Own("$GPGGA,197512,4807.038,N,01131.000,E,1,08");
  EXPECT_TRUE(base::On(station.timesync));
  EXPECT_EQ(host().clock->Now().minute, 37);
  Own("$GPRMC,192512,A,4807.038,N,01131.000,E,022.4,084.4,230394");
  EXPECT_FALSE(base::On(station.timesync));
  EXPECT_EQ(host().clock->Now().minute, 25);
}

// Columns count from 1. The search starts at the given column and ends one past the comma found:
// from 8 in the first line the comma is at 14, so the result is 15. Without a comma the column
// stays put, and a start outside 1..99 gives column 1; both are flagged.
TEST_F(NmeaTest, NextFieldMovesPastTheCommaAndFlagsGaps) {
  struct Case {
    const char* line;
    int from;
    int to;
    bool bad;
  };
  const std::vector<Case> cases = {
      {"$GPGGA,123519,4807", 7, 8, false},
      {"$GPGGA,123519,4807", 8, 15, false},
      {"$GPGGA,,4807", 7, 8, true},     // empty field
      {"$GPGGA,123519", 8, 8, true},    // no further comma
      {"$GPGGA,123519,", 8, 15, false},  // the last field may run to the end
      {"$GPGGA,1", 0, 1, true},         // outside 1..99
      {"$GPGGA,1", 100, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " from " + std::to_string(c.from));
    int column = c.from;
    // Starts false in each case, so a flag from the case before cannot hide a missing one.
    bool bad = false;
    NextField(c.line, column, bad);
    EXPECT_EQ(column, c.to);
    EXPECT_EQ(bad, c.bad);
  }
  EXPECT_TRUE(zolt::testing::ShowsText(1, 17, " Can't find comma "));
}

// Whatever arrives, the decoder neither crashes nor leaves a record that is
// not 80 characters of its own layout, nor adds a station without a name.
TEST_F(NmeaTest, BrokenSentencesAreHarmless) {
  // The text contains a zero byte, so the string below is built with its length. Without it the
  // string would end at that byte and the rest would never be tried; the -1 leaves out the closing
  // zero.
  static const char kBinary[] = "$GPGGA,\0\xff\x01,4807.0,N,\x80\x90,E,1";
  std::vector<std::string> lines = {
      "", "$", "$GP", "$GPGGA", "$GPGGA,", "$GPGGA,,,,,,,,,,,,,,", "$GPVTG,,,,,,,,", "$GPRMC,,,,,,,,,,",
      "$GPGLL,,,,,,", "$GPGGA," + std::string(300, ','), "$GPGGA," + std::string(300, '9'),
      std::string(kBinary, sizeof kBinary - 1), "$GPGGA,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
      "K1ABC>ZOLT:$GPGGA,123519,4807.038,N,01131.000,E,1,08," + std::string(120, 'x'),
  };
  // Steps through byte values from 0 to 222. The counter is an int because a char could not reach
  // 256 to end the loop.
  for (int c = 0; c < 256; c += 37) lines.push_back("$GPGGA" + std::string(40, static_cast<char>(c)));
  for (const auto& line : lines) {
    // Most of these offsets do not fit the line they are used with, and 200 lies beyond the end of
    // many. The state is deliberately carried from one call to the next, so broken sentences also
    // meet fixes that are still open.
    for (int colon : {0, 3, 11, 200}) {
      for (const char* type : {"", "LN2:"}) {
        station.last_tag = type;
        bool complete = false;
        DecodeNmea(line, colon, "K1ABC", complete, station.new_posit);
        // Half a second a call lets sentences fall both inside and outside the 3 s limit of an
        // open fix.
        Advance(0.5);
      }
    }
  }
  // K1ABC is the one callsign handed in, so at most one station can have been added, however many
  // sentences looked readable.
  EXPECT_LE(station.posit_count, 1);
  for (int i = 0; i <= station.posit_count; ++i) EXPECT_NE(station.posit_list[i].Get(1, 10), "          ");
  if (FixOpen()) {
    EXPECT_EQ(station.deferred_record.Get(1, 10), "K1ABC     ");
  }
}

// ---- Through reception and the main loop ----

class NmeaReceptionTest : public NmeaTest {
 protected:
  // The base setup must run first, since it installs the host that the port is then given to. The
  // host owns the port; the pointer kept here is for feeding it.
  void SetUp() override {
    NmeaTest::SetUp();
    auto port = std::make_unique<platform::MemorySerialPort>();
    tnc_ = port.get();
    host().tnc_port = std::move(port);
    station.tnc_present = base::kTrue;
    // No periodic tasks (and so no transmissions) during these passes.
    station.xmt_on = base::kFalse;
    // Marks the periodic work as just done, so that it does not fall due at the first pass.
    station.periodic_time = Now();
  }
  // The carriage return ends the line; the line then takes the whole way through reception,
  // callsign and sentence type included.
  void Receive(const std::string& line) {
    tnc_->Feed(line + "\r");
    decode::ReceiveLines();
  }
  static std::string Stored(int index) { return std::string(station.posit_list[index].Trimmed()); }

  platform::MemorySerialPort* tnc_ = nullptr;
};

TEST_F(NmeaReceptionTest, GgaThenVtgIsAppliedAtOnce) {
  Receive(std::string("K1ABC>ZOLT:") + kGga);
  ASSERT_EQ(station.posit_count, 1);
  // The station is listed as soon as it is heard, with a zero position until its fix is applied.
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "0000.00N/00000.00W");
  // This line has no packet header, yet it completes the fix of the station heard just before.
  Receive("$GPVTG,123.4,T,120.1,M,5.6,N,10.4,K");
  EXPECT_EQ(Stored(1), "K1ABC     141020 @141235z4807.03N/01131.00E/123/006/raw*/GGA FIX/ALT=545.4");
  EXPECT_FALSE(FixOpen());
  // Applying the fix also releases the slot, with -1 for none, so a later pass cannot apply it
  // twice.
  EXPECT_EQ(station.deferred_index, -1);
}

// Reception stores the committed fix in the station list within the same call, while the second
// one stays open for its own course.
TEST_F(NmeaReceptionTest, SecondGgaAppliesTheFirst) {
  Receive(std::string("K1ABC>ZOLT:") + kGga);
  Advance(1);
  Receive("K1ABC>ZOLT:$GPGGA,123520,4807.1000,N,01131.2000,E,1,08,0.9,545.4,M,46.9,M,,*47");
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "4807.03N/01131.00E");
  EXPECT_TRUE(FixOpen());
  EXPECT_EQ(station.deferred_record.Get(26, 18), "4807.10N/01131.20E");
}

// After 1.5 s the pass must leave the fix open for a late VTG; at 2.5 s it is stored as it stands,
// with "GGA/NUL" where the course would be.
TEST_F(NmeaReceptionTest, LoneGgaIsAppliedByTheMainLoopAfterTwoSeconds) {
  Receive(std::string("K1ABC>ZOLT:") + kGga);
  Advance(1.5);
  core::MainLoopPass();
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "0000.00N/00000.00W");
  Advance(1);
  core::MainLoopPass();
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "4807.03N/01131.00E");
  EXPECT_EQ(station.posit_list[1].Get(45, 7), "GGA/NUL");
  EXPECT_FALSE(FixOpen());
}

// The fields come without "$GPGGA," in front, and the record must be the same as if it had been
// there.
TEST_F(NmeaReceptionTest, BareGgaFieldsAreDecodedAsGga) {
  Receive("K1ABC>ZOLT:123519,4807.038,N,01131.000,W,1,08,0.9,545.4,M,46.9,M,,");
  ASSERT_TRUE(FixOpen());
  EXPECT_EQ(Deferred(), "K1ABC     141020 @141235z4807.03N/01131.00W/GGA/NUL/raw*/GGA FIX/ALT=545.4");
}

// No main loop pass is needed: the new position is applied during reception itself.
TEST_F(NmeaReceptionTest, RelayedRmcIsApplied) {
  Receive("K1ABC>ZOLT:$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  ASSERT_EQ(station.posit_count, 1);
  EXPECT_EQ(Stored(1), "K1ABC     141020 @141235z4807.03N/01131.00E/084/022/raw*/RMC Fix");
}

// With the GPS on the TNC port, sentences without a packet header belong to the own station. They
// go to slot 0 and the count of heard stations stays 0.
TEST_F(NmeaReceptionTest, OwnGpsOnTheTncPortPlacesTheOwnStation) {
  station.gps_via_tnc = base::kTrue;
  station.own_pos_unset = base::kTrue;
  Receive(kGga);
  EXPECT_FALSE(base::On(station.own_pos_unset));
  EXPECT_EQ(station.deferred_index, 0);
  Receive("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48");
  EXPECT_EQ(station.posit_count, 0);
  EXPECT_EQ(Stored(0), "N0CALL    141020 @141235z4807.03N/01131.00E-055/006/ZOLT/GGA FIX/ALT=545.4");
  // A GLL without its VTG is placed by the main loop 2 s on.
  Receive("$GPGLL,4916.45,N,12311.12,W,225444,A");
  Advance(2.5);
  core::MainLoopPass();
  EXPECT_EQ(station.posit_list[0].Get(26, 18), "4916.45N/12311.12W");
}

}  // namespace
}  // namespace zolt::nav
