// Own transmissions against a memory TNC on the virtual clock: the
// intervals and their growth, X forcing, a silent TNC, the path warnings,
// the unset position, the AMTOR forms, and the path commands.
#include "link/transmit.h"

#include <algorithm>

#include "base/state.h"
#include "link/serial_link.h"
#include "link/todays_forms.h"
#include "../base/test_host.h"
#include "link_fixture.h"

namespace zolt::link {
namespace {

using testing::AdvanceClock;
using testing::FakeTnc;
using testing::LinkTest;
using testing::SecondsOfDay;
using testing::ShowsText;

// Runs the transmit calls against a fake TNC that records packets, command lines and raw bytes,
// and checks these together with the schedule kept in the shared station state. SetUp puts one own
// object in slot 1, already due, and sets next_object ten minutes ahead so that a change to it
// shows. A due call sends, then grows or resets its interval and sets its next time; passing true
// as the last argument sends regardless of the schedule. Tests move the virtual clock with
// AdvanceClock, and queue typed answers before the call that reads them.
class TransmitTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    tnc_ = &InstallFakeTnc();
    tnc_->command_mode = false;  // InitTnc left it in converse mode
    station.posit_count = 1;
    station.posit_list[1].Assign("REGATTA   141020 +141020/3858.50N/07628.00WYSailing regatta");
    station.xmit_interval[1] = 8;
    station.next_xmit[1] = SecondsOfDay() - 1;
    station.next_object = SecondsOfDay() + 600;
  }
  int Beeps() const {
    return static_cast<int>(std::count(speaker().tones().begin(), speaker().tones().end(), platform::Tone{800, 4}));
  }
  FakeTnc* tnc_ = nullptr;
};

TEST_F(TransmitTest, ObjectIntervalsGrowFrom8ToMaxPeriod) {
  // Each interval is 1.5 times the last plus 2: 8 gives 14, 14 gives 23. After 687.98 the rule
  // would give about 1034, so the limit of 750 holds from there on.
  const float expected[] = {14, 23, 36.5f, 56.75f, 87.125f, 132.6875f, 201.03125f, 303.546875f, 457.3203125f,
                            687.98046875f, 750, 750};
  for (const float interval : expected) {
    ASSERT_TRUE(SendObject('+', 1));
    EXPECT_FLOAT_EQ(station.xmit_interval[1], interval);
    EXPECT_NEAR(station.next_xmit[1], SecondsOfDay() + interval, 0.01);
    // With a single object, the time of the next object due is that object's own.
    EXPECT_FLOAT_EQ(station.next_object, station.next_xmit[1]);
    EXPECT_FALSE(SendObject('+', 1)) << "not due again before its interval";
    // Half a second beyond the interval makes the object due again for the next round.
    AdvanceClock(interval + 0.5);
  }
  ASSERT_EQ(tnc_->packets.size(), std::size(expected));
  // The list entry's '+' goes out as '*', directly after the name padded to nine columns.
  EXPECT_EQ(tnc_->packets[0], "REGATTA  *141020/3858.50N/07628.00WYSailing regatta");
}

TEST_F(TransmitTest, ObjectKindsAndSwitches) {
  EXPECT_FALSE(SendObject('*', 1)) << "a received object is no own object";
  station.uplinks_on = 0;
  EXPECT_FALSE(SendObject('+', 1));
  station.uplinks_on = base::kTrue;
  station.xmt_on = 0;
  EXPECT_FALSE(SendObject('+', 1)) << "scheduled sending is off";
  // A send held back by the switch leaves the object marked as pending.
  EXPECT_EQ(station.object_pending, base::kTrue);
  EXPECT_TRUE(SendObject('_', 1, true)) << "X sends even so";
  ASSERT_EQ(tnc_->packets.size(), 1u);
  // A '_' object keeps its own mark in the column where a '+' object shows '*'.
  EXPECT_EQ(tnc_->packets[0], "REGATTA  _141020/3858.50N/07628.00WYSailing regatta");
}

TEST_F(TransmitTest, ObjectDueLaterPullsNextObjectForward) {
  station.next_xmit[1] = SecondsOfDay() + 40;
  EXPECT_FALSE(SendObject('+', 1));
  // next_object was 600 seconds ahead and comes down to the object's 40, so an object that is not
  // yet due still sets the time of the next look.
  EXPECT_FLOAT_EQ(station.next_object, station.next_xmit[1]);
}

TEST_F(TransmitTest, XForcesEveryPacketWithoutGrowingAnInterval) {
  station.next_beacon = SecondsOfDay() + 100;
  station.next_posit = SecondsOfDay() + 100;
  // Takes the report from column 18 on as already sent. Without this the position would count as
  // changed and its period would not stay at 60.
  station.last_posit_text = std::string(station.posit_list[0].Trimmed().substr(17));
  station.posit_period = 60;
  const float next_beacon = station.next_beacon, beacon_period = station.beacon_period;
  const float next_xmit = station.next_xmit[1] = SecondsOfDay() + 100;
  ASSERT_TRUE(SendBeacon(true));
  ASSERT_TRUE(SendBeacon(true));
  ASSERT_TRUE(SendOwnPosit(true));
  EXPECT_EQ(station.posit_period, 60);
  // A forced position does restart its wait, unlike the beacon and the object, whose next times
  // stay as they were.
  EXPECT_NEAR(station.next_posit, SecondsOfDay() + 60, 0.01);
  ASSERT_TRUE(SendObject('+', 1, true));
  EXPECT_EQ(station.next_beacon, next_beacon);
  EXPECT_EQ(station.beacon_period, beacon_period);
  EXPECT_EQ(station.xmit_interval[1], 8);
  EXPECT_EQ(station.next_xmit[1], next_xmit);
  EXPECT_EQ(std::count(tnc_->packets.begin(), tnc_->packets.end(), "@141020/ZOLT 6.5 on line."), 2);
  // Two beacons, one position and one object.
  EXPECT_EQ(tnc_->packets.size(), 4u);
}

TEST_F(TransmitTest, BeaconGoesThroughCommandModeAndGrows) {
  station.next_beacon = SecondsOfDay() + 5;
  EXPECT_FALSE(SendBeacon());
  EXPECT_TRUE(tnc_->packets.empty());
  AdvanceClock(6);
  // A waiting BT line is given to the TNC during the beacon's visit to command mode, and is then
  // cleared so that it is set once.
  station.tnc_beacon_text = "BT /141020/3858.70N/07629.50W-Annapolis";
  ASSERT_TRUE(SendBeacon());
  // The prompt comes after a line end, so the first answer reads empty and a
  // carriage return asks again.
  const std::vector<std::string> commands = {"", "MYCALL N0CALL", "D", "BT /141020/3858.70N/07629.50W-Annapolis", "conv"};
  EXPECT_EQ(tnc_->commands, commands);
  EXPECT_EQ(tnc_->packets, std::vector<std::string>{"@141020/ZOLT 6.5 on line."});
  EXPECT_TRUE(station.tnc_beacon_text.empty());
  EXPECT_EQ(station.beacon_period, 242);
  EXPECT_NEAR(station.next_beacon, SecondsOfDay() + 242, 0.01);
  EXPECT_FALSE(ShowsText(1, 60, " *TNC not respondng*"));
  // Growth from 500 would pass the limit, so the period stops at 750.
  station.beacon_period = 500;
  AdvanceClock(300);
  ASSERT_TRUE(SendBeacon());
  EXPECT_EQ(station.beacon_period, 750);
}

TEST_F(TransmitTest, SilentTncIsReportedAndTheBeaconIsStillWritten) {
  tnc_->silent = true;
  const double start = testing::ClockSeconds();
  ASSERT_TRUE(SendBeacon(true));
  EXPECT_TRUE(ShowsText(1, 60, " *TNC not respondng*"));
  // The text still goes out as a converse-mode packet although no command was answered.
  EXPECT_EQ(tnc_->packets, std::vector<std::string>{"@141020/ZOLT 6.5 on line."});
  // Four answers waited for, each at most the reader's time-out.
  EXPECT_LT(testing::ClockSeconds() - start, 4 * kLineTimeout_s + 1);
}

TEST_F(TransmitTest, PositionIntervalGrowsAndAChangeResetsIt) {
  station.next_posit = SecondsOfDay() - 1;
  ASSERT_TRUE(SendOwnPosit());
  EXPECT_EQ(tnc_->packets.back(), "@141020/3858.70N/07629.50W-Annapolis");
  EXPECT_EQ(station.posit_period, 8) << "first report counts as a change";
  // A sent position also leaves a BT line waiting; the next SendBeacon hands it to the TNC.
  EXPECT_EQ(station.tnc_beacon_text, "BT /141020/3858.70N/07629.50W-Annapolis");
  // An unchanged position doubles its period and adds 2: 8, 18, 38, 78.
  for (const float period : {18.0f, 38.0f, 78.0f}) {
    AdvanceClock(station.posit_period + 61);  // the report time moves on, which is no change
    ASSERT_TRUE(SendOwnPosit());
    EXPECT_EQ(station.posit_period, period);
    EXPECT_NEAR(station.next_posit, SecondsOfDay() + period, 0.01);
  }
  // New text after the coordinates counts as a change and takes the period from 78 back to 8.
  station.posit_list[0].Put(45, 36, "-Annapolis harbour");
  AdvanceClock(100);
  ASSERT_TRUE(SendOwnPosit());
  EXPECT_EQ(station.posit_period, 8);
  station.gps_on = base::kTrue;  // with a GPS, a change gives AuxXmitPeriod
  // Columns 26 to 33 hold the latitude, which moves here by a tenth of a minute.
  station.posit_list[0].Put(26, 8, "3858.80N");
  AdvanceClock(10);
  ASSERT_TRUE(SendOwnPosit());
  EXPECT_EQ(station.posit_period, station.aux_xmit_period);
  // Twice 700 plus 2 is 1402, which is cut to 750.
  station.posit_period = 700;
  AdvanceClock(800);
  ASSERT_TRUE(SendOwnPosit());
  EXPECT_EQ(station.posit_period, 750);
}

TEST_F(TransmitTest, UnsetPositionIsNeverSent) {
  station.posit_list[0].Assign("N0CALL    141020 @141020/0000.00N/00000.00W/NewUser");
  station.next_posit = SecondsOfDay() - 1;
  // The call returns true although nothing is sent, and the next time still moves on, as the last
  // check shows.
  ASSERT_TRUE(SendOwnPosit());
  ASSERT_TRUE(SendOwnPosit(true));
  station.amtor_mode = base::kTrue;
  ASSERT_TRUE(SendOwnPosit(true));
  EXPECT_TRUE(tnc_->packets.empty());
  // The raw bytes are searched too, because the AMTOR form is written there and need not appear as
  // a packet.
  EXPECT_EQ(tnc_->written().find("0000.00"), std::string::npos);
  EXPECT_GT(station.next_posit, SecondsOfDay());
}

TEST_F(TransmitTest, AmtorFormsOfBeaconAndPosition) {
  station.amtor_mode = base::kTrue;
  station.posit_list[0].Assign("N0CALL-9  141020 @141020/3858.70N/07629.50W-Annapolis");
  station.latest_list[0].Assign("N0CALL-9  141020 @141020/ZOLT 6.5 on line.");
  ASSERT_TRUE(SendBeacon(true));
  // The call loses its dash, the '@' is dropped and the '/' after the time becomes a space. The
  // last literal is split because "\x03E" would be read as the single character 0x3E.
  EXPECT_EQ(tnc_->written(), "\rZOLT DE N0CALL9/141020 ZOLT 6.5 on line.\r\x03T\x03" "E");
  tnc_->silent = true;
  const size_t before = tnc_->written().size();
  ASSERT_TRUE(SendOwnPosit(true));
  // In this form "'" replaces "N/" and "(" replaces "W". Only the bytes after the beacon are
  // compared.
  EXPECT_EQ(tnc_->written().substr(before), "\rZOLT DE N0CALL9/141020/3858.70'07629.50(-Annapolis\x03T\x03" "E");
}

TEST_F(TransmitTest, PathWarningsShowOnEveryTransmission) {
  struct Case {
    const char* path;
    bool hf;
    bool warned;
  };
  // GATE is warned about off HF and ECHO on HF; each is also tried on the other band, where it
  // must stay silent.
  const Case cases[] = {
      {"RELAY,GATE", false, true}, {"RELAY,GATE", true, false}, {"ECHO", true, true},
      {"ECHO", false, false},      {"RELAY,WIDE", false, false},
  };
  for (const Case& c : cases) {
    station.unproto_path = c.path;
    station.hf_band = base::Flag(c.hf);
    // A new recorder and a cleared screen keep one case's beeps and warning out of the next.
    platform::host().speaker = std::make_unique<platform::RecordingSpeaker>();
    platform::host().ega.Cls();
    SendBeacon(true);
    SendOwnPosit(true);
    SendObject('+', 1, true);
    Ping();
    // Four transmissions with two warning beeps each make 8. The clicks of SendPrefix are other
    // tones, which Beeps does not count.
    EXPECT_EQ(Beeps(), c.warned ? 8 : 0) << c.path << (c.hf ? " HF" : " VHF");
    EXPECT_EQ(platform::host().ega.Drawing().At(16 * 8 - 4, 7 * station.row_height), c.warned ? 12 : 0) << c.path;
  }
}

TEST_F(TransmitTest, SendPrefixNotesTheTimeAndClicksUnlessQuiet) {
  AdvanceClock(3);
  SendPrefix();
  // The time noted lies 0.2 seconds behind the clock once the call returns.
  EXPECT_NEAR(station.last_sent_time, SecondsOfDay() - 0.2f, 0.01);
  EXPECT_EQ(speaker().tones().front(), (platform::Tone{3000, 1}));
  station.quiet_on = base::kTrue;
  platform::host().speaker = std::make_unique<platform::RecordingSpeaker>();
  SendPrefix();
  EXPECT_TRUE(speaker().tones().empty());
}

// With today's forms on, the beacon text is a status report and objects
// carry their ";"; off, both are sent exactly as before.
TEST_F(TransmitTest, TodaysFormsGiveTheBeaconAsAStatusAndObjectsTheirDataType) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    // Both rounds share one TNC, so the first round's packets must go before the second is
    // compared.
    tnc_->packets.clear();
    station.todays_forms = base::Flag(on);
    ASSERT_TRUE(SendBeacon(true));
    ASSERT_TRUE(SendObject('+', 1, true));
    ASSERT_TRUE(SendObject('_', 1, true));
    const std::vector<std::string> todays = {">ZOLT 6.5 on line.",
                                             ";REGATTA  *141020/3858.50N/07628.00WYSailing regatta",
                                             ";REGATTA  _141020/3858.50N/07628.00WYSailing regatta"};
    const std::vector<std::string> classic = {"@141020/ZOLT 6.5 on line.",
                                              "REGATTA  *141020/3858.50N/07628.00WYSailing regatta",
                                              "REGATTA  _141020/3858.50N/07628.00WYSailing regatta"};
    EXPECT_EQ(tnc_->packets, on ? todays : classic);
  }
}

TEST(PathNote, NamesWhatTodaysDigipeatersDoNotRepeat) {
  // A path passes with up to two repeats: WIDE1-1,WIDE2-1 asks for two, while WIDE1-1,WIDE2-2 and
  // three plain calls ask for three and are noted. RELAY, WIDE and TRACE without a hop count are
  // noted too, and lower case makes no difference.
  struct Case {
    const char* path;
    bool noted;
  } cases[] = {
      {"WIDE1-1,WIDE2-1", false}, {"WIDE2-2", false},  {"W3XYZ-5,WIDE2-1", false}, {"NONE", false},
      {"", false},                {"RELAY", true},     {"RELAY,WIDE", true},       {"WIDE", true},
      {"wide2", true},            {"TRACE", true},     {"TRACE3", true},           {"WIDE3-3", true},
      {"WIDE1-1,WIDE2-2", true},  {"K1A,K1B,K1C", true}, {"TRACE2-2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!PathNote(c.path).empty(), c.noted) << c.path << ": " << PathNote(c.path);
  // Just the element at fault is named, not the whole path.
  EXPECT_EQ(PathNote("RELAY,WIDE2-1"), "RELAY is not repeated by today's digipeaters; use WIDE1-1,WIDE2-1");
}

TEST_F(TransmitTest, PathQuestionSaysWhenThePathIsNotRepeatedToday) {
  tnc_->path = "RELAY";
  TypeKeys("\r");
  ShowPath();
  const int note_row = static_cast<int>(station.bottom_row) - 1;
  EXPECT_TRUE(zolt::testing::FramedRowShows(note_row, 1, " RELAY is not repeated by today's digipeaters; use WIDE1-1,WIDE2-1"));
  // Clears the first note, which would otherwise still be on the screen when its absence is
  // checked.
  platform::host().ega.Cls();
  tnc_->path = "WIDE1-1,WIDE2-1";
  TypeKeys("\r");
  ShowPath();
  EXPECT_FALSE(zolt::testing::FramedRowShows(note_row, 1, " RELAY is not repeated"));
}

TEST_F(TransmitTest, ShowPathAnswerNoneSendsUnprotoZolt) {
  TypeKeys("none\r");
  ShowPath();
  // "none", typed in lower case, drops the VIA part instead of being sent as a digipeater's name.
  EXPECT_NE(std::find(tnc_->commands.begin(), tnc_->commands.end(), "UNPROTO ZOLT"), tnc_->commands.end());
  EXPECT_EQ(station.unproto_path, "") << "read back from the TNC";
  // The TNC must be back in converse mode at the end, or later packets would be taken as commands.
  EXPECT_EQ(tnc_->commands.back(), "conv");
}

TEST_F(TransmitTest, ShowPathReadsThePathAndSetsANewOne) {
  tnc_->path = "WIDE";
  // A wrong starting value shows that the path is really replaced.
  station.unproto_path = "stale";
  TypeKeys("RELAY,WIDE\r");
  ShowPath();
  EXPECT_NE(std::find(tnc_->commands.begin(), tnc_->commands.end(), "UNPROTO ZOLT VIA RELAY,WIDE"),
            tnc_->commands.end());
  EXPECT_EQ(station.unproto_path, "RELAY,WIDE");
  // An empty answer keeps the path the TNC reported.
  tnc_->path = "WIDE3-3";
  TypeKeys("\r");
  ShowPath();
  EXPECT_EQ(station.unproto_path, "WIDE3-3");
}

TEST_F(TransmitTest, ShowPathKeepsThePathWhenTheTncGivesNoUnprotoLine) {
  tnc_->silent = true;
  station.unproto_path = "RELAY";
  TypeKeys("\r");
  ShowPath();
  EXPECT_EQ(station.unproto_path, "RELAY");
}

TEST_F(TransmitTest, EnterPathSetsTheTncAndTheStation) {
  TypeKeys("WIDE2-2\r");
  EnterPath();
  EXPECT_EQ(station.unproto_path, "WIDE2-2");
  // EnterPath sends the new path and returns to converse mode without asking the TNC for its
  // present one.
  const std::vector<std::string> commands = {"UNPROTO ZOLT VIA WIDE2-2", "conv"};
  EXPECT_EQ(tnc_->commands, commands);
}

TEST_F(TransmitTest, DigipathsAreSavedListedAndRecalled) {
  station.unproto_path = "RELAY,WIDE";
  // V followed by a letter saves the current path under that letter: N lands in slot 1, R in slot
  // 13.
  TypeKeys("VN");
  DigipathMenu();
  EXPECT_EQ(station.digi_paths[1].Trimmed(), "N:RELAY,WIDE");
  station.unproto_path = "ECHO";
  TypeKeys("VR");
  DigipathMenu();
  EXPECT_EQ(station.digi_paths[13].Trimmed(), "R:ECHO");

  TypeKeys("N");
  DigipathMenu();
  EXPECT_EQ(station.unproto_path, "RELAY,WIDE");
  // Saving sent no command; the two lines here come from the recall.
  EXPECT_EQ(tnc_->commands, (std::vector<std::string>{"UNPROTO ZOLT VIA RELAY,WIDE", "conv"}));

  TypeKeys("E");  // nothing saved under E
  DigipathMenu();
  EXPECT_EQ(station.unproto_path, "RELAY,WIDE");
  // An unused letter changes neither the station's path nor the TNC's.
  EXPECT_EQ(tnc_->commands.size(), 2u);

  TypeKeys("L");
  DigipathMenu();
  EXPECT_EQ(station.screen_name, "DIGipath");
  // The list closes up empty slots: slots 1 and 13 show on rows 4 and 5.
  EXPECT_TRUE(ShowsText(4, 2, "N:RELAY,WIDE"));
  EXPECT_TRUE(ShowsText(5, 2, "R:ECHO"));
}

TEST_F(TransmitTest, PingNamesThePathWhenTransmittingIsOn) {
  Ping();
  EXPECT_EQ(tnc_->packets, std::vector<std::string>{"Ping! (test pkt via RELAY)"});
  // With sending switched off Ping stays silent, so the count remains at the first packet.
  station.xmt_on = 0;
  Ping();
  EXPECT_EQ(tnc_->packets.size(), 1u);
}

TEST_F(TransmitTest, EnteredBeaconTextIsStampedAndDueAtOnce) {
  TypeKeys("Net tonight 8pm\r");
  EnterBeaconText();
  EXPECT_EQ(station.latest_list[0].Trimmed(), "N0CALL    141020 @141020/Net tonight 8pm");
  // A new text starts again at the short period of 8 and is due now, so it does not wait out the
  // old interval.
  EXPECT_EQ(station.beacon_period, 8);
  EXPECT_FLOAT_EQ(station.next_beacon, SecondsOfDay());
  EXPECT_EQ(station.all_count, 1);
  EXPECT_EQ(station.all_list[1].Trimmed(), "N0CALL    141020 @141020/Net tonight 8pm");

  // A grid-square report keeps its columns 18-25; an empty answer changes nothing.
  station.latest_list[0].Put(18, 8, "@FM18lx]");
  station.dx_mode = base::kTrue;
  TypeKeys("Grid op\r");
  EnterBeaconText();
  EXPECT_EQ(station.latest_list[0].Trimmed(), "N0CALL    141020 @FM18lx]Grid op");
  EXPECT_EQ(station.all_count, 1) << "not added in DX mode";
  TypeKeys("\r");
  EnterBeaconText();
  EXPECT_EQ(station.latest_list[0].Trimmed(), "N0CALL    141020 @FM18lx]Grid op");
}

}  // namespace
}  // namespace zolt::link
