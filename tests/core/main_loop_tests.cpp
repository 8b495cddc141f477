// The main loop, the periodic tasks, the transmit scheduler's timing, the
// hourly tick and the status row.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/state.h"
#include "base/time_of_day.h"
#include "core/main_loop.h"
#include "loop_fixture.h"
#include "platform/serial.h"

namespace zolt::core {
namespace {

using base::kOutMsgBound;
using base::kTrue;
using base::Record80;
using platform::host;
using testing::LoopFixture;
using testing::PixelAt;
using testing::ShowsText;
using zolt::testing::FramedRowShows;

// The texts are two characters wide, so the status row keeps its columns. Seconds lose their
// fraction (45.9 gives "45") and are shown up to 98; from 99 on whole minutes are shown, 99 / 60
// giving "1m" and 599 / 60 giving "9m". From 600 on the text stays ">9".
TEST(FormatToGo, CountdownTexts) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {45, "45"},
      {45.9f, "45"},
      {5, " 5"},
      {0, " 0"},
      {98.5f, "98"},
      {99, "1m"},
      {125, "2m"},
      {599, "9m"},
      {600, ">9"},
      {700, ">9"},
      {5000, ">9"},
      {-3, " 0"},  // already due: counts as due now,
                   // never a three-character text
      {-150, " 0"},
  };
  // Streaming the seconds names the failing row, as one loop checks the whole table.
  for (const auto& c : cases) EXPECT_EQ(FormatToGo(c.seconds), c.text) << c.seconds;
}

// ---- The pass and the wait between passes ----

class MainLoop : public LoopFixture {};

// The clock moves 50 x 0.09 = 4.5 s over fifty passes, which leaves the stamp alone; another 0.6 s
// makes 5.1 s and the next pass runs the tasks. A limit counted in passes would have fired inside
// the loop.
TEST_F(MainLoop, PeriodicTasksAreDueByTimeNotByPasses) {
  // The first pass finds the tasks due and stamps periodic_time, which gives the rest of the test
  // its reference time.
  MainLoopPass();
  const float first = station.periodic_time;
  EXPECT_EQ(first, Now());
  for (int i = 0; i < 50; ++i) {
    Advance(0.09);
    MainLoopPass();
  }
  EXPECT_EQ(station.periodic_time, first);  // 4.5 s: not yet
  Advance(0.6);
  MainLoopPass();
  EXPECT_GT(station.periodic_time, first + 5);
}

// The code is planted before the pass, so a zero afterwards can only come from the pass itself.
TEST_F(MainLoop, PassClearsTheErrorCode) {
  station.error_code = 53;
  MainLoopPass();
  EXPECT_EQ(station.error_code, 0);
}

// The driver calls on_idle while the loop waits, so the lambda sees the state between passes. It
// measures each wait from the clock and recognises a periodic run by a changed periodic_time
// stamp.
TEST_F(MainLoop, RunWaitsInTheDriverUntilTheNextDueTimeAndStopsOnQuit) {
  const float start = Now();
  int periodic_runs = 0;
  // No time of day is -1, so the first stamp seen counts as a run too.
  float last_periodic = -1;
  std::vector<float> waits;
  float previous = start;
  driver_->on_idle = [&] {
    waits.push_back(Now() - previous);  // passes take no clock time here
    previous = Now();
    if (station.periodic_time != last_periodic) {
      ++periodic_runs;
      last_periodic = station.periodic_time;
    }
    // RunMainLoop returns only once a quit is requested; without this line the test would not end.
    if (Now() >= start + 60) host().quit_requested = true;
  };
  RunMainLoop();
  ASSERT_FALSE(waits.empty());
  for (float w : waits) {
    EXPECT_GT(w, 0.0f);
    // The wait may reach the full periodic interval, with 0.02 s of slack for clock rounding. A
    // wait of zero, refused above, would mean the loop was spinning.
    EXPECT_LE(w, kPeriodicInterval_s + 0.02);
  }
  // One minute: a run every 5 s or a little more, never a pass-counted burst.
  EXPECT_GE(periodic_runs, 11);
  // Sixty seconds at one run every 5 s make 12, and one more or less is allowed for where the
  // first and last run fall. The limit on waits below is 60 / 5 + 4 = 16.
  EXPECT_LE(periodic_runs, 13);
  // Idle, the loop wakes only when the periodic tasks fall due.
  EXPECT_LE(waits.size(), 60u / 5 + 4);
}

// Keys are typed from on_idle because the loop is already running by then. The typed flag lets
// them go in once, although on_idle is called again on later waits.
TEST_F(MainLoop, QuitKeyEndsTheRun) {
  const float start = Now();
  bool typed = false;
  float typed_at = 0;
  driver_->on_idle = [&] {
    if (!typed && Now() > start + 3) {
      zolt::testing::TypeKeys("qq");  // the command and its confirmation
      typed = true;
      typed_at = Now();
    }
    // A watchdog: if the keys are not acted on, the test fails after 30 s of virtual time instead
    // of looping forever.
    if (Now() > start + 30) {
      ADD_FAILURE() << "the Q key did not end the run";
      host().quit_requested = true;
    }
  };
  RunMainLoop();
  EXPECT_TRUE(host().quit_requested);
  EXPECT_LT(Now(), typed_at + 1);  // the keys are taken in the pass after they came
}

// The raw pointer stays usable after the move because the host now owns the port. The buffer is
// followed through three passes: 4 characters are too few to read, 28 are left alone in terminal
// mode, and the same 28 are read once the mode is TNC.
TEST_F(MainLoop, TncInputWaitsUntilALineIsLikelyComplete) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto* tnc = port.get();
  host().tnc_port = std::move(port);
  station.tnc_present = kTrue;
  tnc->Feed("cmd:");  // a prompt, fewer than 10 characters
  MainLoopPass();
  EXPECT_EQ(tnc->Available(), 4);

  // These 24 characters join the 4 still unread, hence the 28 expected below.
  tnc->Feed("N0CALL>ZOLT:hello there\r");
  station.link_mode = "TERM";  // terminal mode owns the port
  MainLoopPass();
  EXPECT_EQ(tnc->Available(), 28);

  station.link_mode = "TNC";
  MainLoopPass();
  EXPECT_EQ(tnc->Available(), 0);  // reception took the lines
  EXPECT_NE(station.view_ring[0].find("hello there"), std::string::npos);
}

// The record waits in deferred_record with its target index and start time. At 1.5 s it is still
// held; at 2.5 s the pass copies it into entry 2, publishes it through found_index and
// update_record, and resets the time to 0 and the index to -1.
TEST_F(MainLoop, DeferredNmeaPositionIsAppliedTwoSecondsLater) {
  station.posit_count = 2;
  station.posit_list[2].Assign("W1ABC    ");
  const Record80 fix("W1ABC     171000 @171000z4130.00N/07000.00W>GGA/NUL");
  station.deferred_record = fix;
  station.deferred_index = 2;
  station.deferred_pos_time = Now();
  Advance(1.5);
  MainLoopPass();
  EXPECT_NE(station.deferred_pos_time, 0);  // still waiting for its course sentence
  Advance(1);
  MainLoopPass();
  EXPECT_EQ(station.deferred_pos_time, 0);
  EXPECT_EQ(station.deferred_index, -1);
  EXPECT_EQ(station.found_index, 2);
  EXPECT_EQ(station.update_record, fix);
  EXPECT_EQ(station.posit_list[2], fix);
}

// The deferral starts at 86399 s and the pass runs at 2 s of the new day, so a plain difference is
// -86397 and would not count as two seconds elapsed. The record has to be applied in spite of the
// wrap.
TEST_F(MainLoop, DeferredPositionOpenAcrossMidnightIsStillApplied) {
  SetTime(23, 59, 59);
  station.posit_count = 1;
  station.deferred_record.Assign("W1ABC     172359 @172359z4130.00N/07000.00W>GGA/NUL");
  station.deferred_index = 1;
  station.deferred_pos_time = Now();
  Advance(3);
  MainLoopPass();
  EXPECT_EQ(station.deferred_pos_time, 0);
  EXPECT_EQ(station.posit_list[1], station.deferred_record);
}

// The deferral is 3 s old and therefore due, but index 5 lies beyond a posit_count of 0. The
// record is not written, and the time is still cleared so that the deferral does not stay open.
TEST_F(MainLoop, DeferredPositionForAnEntryThatIsGoneIsDropped) {
  station.posit_count = 0;  // the lists were cleared meanwhile
  station.deferred_record.Assign("W1ABC     171000 @171000z4130.00N/07000.00W>GGA/NUL");
  station.deferred_index = 5;
  station.deferred_pos_time = Now() - 3;
  MainLoopPass();
  EXPECT_EQ(station.deferred_pos_time, 0);
  EXPECT_TRUE(station.posit_list[5].IsBlank());
}

// ---- Transmit scheduler ----

class TransmitSchedule : public LoopFixture {
 protected:
  // The base SetUp must come first: it installs the host that Now() reads, and it turns
  // transmitting off, which the next line reverses.
  void SetUp() override {
    LoopFixture::SetUp();
    station.xmt_on = kTrue;
    // 100000 s is more than a whole day (86400 s), so no test here reaches it by moving the clock.
    station.next_posit = Now() + 100000;  // the own position keeps out of the way
  }
};

// Each beacon turns the period p into 2p + 2, limited to max_period: 120 gives 242, 242 gives 486,
// and 486 would give 974 but is cut to 750, where it stays.
TEST_F(TransmitSchedule, BeaconIntervalGrowsTwoPlusTwiceToMaxPeriod) {
  station.beacon_period = 120;
  station.max_period = 750;
  station.next_beacon = Now() + 120;
  std::vector<float> periods;
  for (int i = 0; i < 5; ++i) {
    // Moves to half a second past the due time, whatever clock time the previous transmission used
    // up.
    Advance(station.next_beacon - Now() + 0.5);
    TransmitCycle();
    periods.push_back(station.beacon_period);
    // Counted from the end of the transmission.
    EXPECT_FLOAT_EQ(station.next_beacon, Now() + station.beacon_period);
  }
  EXPECT_EQ(periods, (std::vector<float>{242, 486, 750, 750, 750}));
}

// The same growth as above, but driven by RunMainLoop. A beacon is noticed when next_beacon
// changes between two waits. The five gaps add up to 2348 s and a sixth beacon could not leave
// before 3098 s, so stopping after 2900 s yields exactly five.
TEST_F(TransmitSchedule, BeaconsOfARunningLoopFollowTheGrowingIntervals) {
  station.beacon_period = 120;
  station.max_period = 750;
  const float start = Now();
  station.next_beacon = start + 120;
  // Starts the periodic interval together with the run, so the tasks are not already due in the
  // first pass.
  station.periodic_time = start;
  std::vector<float> beacon_times;
  float next = station.next_beacon;
  driver_->on_idle = [&] {
    if (station.next_beacon != next) {
      beacon_times.push_back(Now());
      next = station.next_beacon;
    }
    if (Now() > start + 2900) host().quit_requested = true;
  };
  RunMainLoop();
  ASSERT_EQ(beacon_times.size(), 5u);
  // Each beacon leaves at the first periodic run after it fell due, and the
  // TNC dialogue of a beacon takes a few seconds.
  const float gaps[] = {120, 242, 486, 750, 750};
  // The first gap is measured from the start of the run, later ones from the beacon before. The 12
  // s of slack cover the wait for a periodic run, up to about 5 s, plus the TNC dialogue.
  float previous = start;
  for (size_t i = 0; i < beacon_times.size(); ++i) {
    EXPECT_GE(beacon_times[i] - previous, gaps[i]) << i;
    EXPECT_LE(beacon_times[i] - previous, gaps[i] + 12) << i;
    previous = beacon_times[i];
  }
}

// The 120 is the starting period of the test station. Exact comparison with Now() works because a
// cycle that sends nothing takes no clock time.
TEST_F(TransmitSchedule, BeaconNotDueChangesNothing) {
  station.next_beacon = Now() + 30;
  TransmitCycle();
  EXPECT_EQ(station.beacon_period, 120);
  EXPECT_EQ(station.next_beacon, Now() + 30);
}

// X as the last key is what marks a cycle as forced. The cycle clears it, so the loop sets it anew
// for the second round.
TEST_F(TransmitSchedule, ForcedTransmissionLeavesTheBeaconScheduleAndClearsTheKey) {
  station.next_beacon = Now() - 10;  // due as well: a forced run still does not grow it
  const float due = station.next_beacon;
  for (int i = 0; i < 2; ++i) {
    station.last_key = "X";
    TransmitCycle();
    EXPECT_EQ(station.beacon_period, 120);
    EXPECT_EQ(station.next_beacon, due);
    EXPECT_EQ(station.last_key, "");
  }
}

// Beacon and object are both overdue, yet with transmitting off and P as the last key nothing is
// written. With X the same cycle sends the own status text and the object, and still leaves their
// schedules as they were.
TEST_F(TransmitSchedule, TransmitOffSendsOnlyWhenForced) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto* tnc = port.get();
  host().tnc_port = std::move(port);
  auto& s = station;
  s.xmt_on = 0;
  s.latest_list[0].Assign("N0CALL    171000 @171000/ZOLT 6.5 on line.");
  s.posit_count = 2;
  // The '+' marks an own object. It goes out as the name padded to nine characters, then '*' in
  // place of the '+', then the rest of the record; the time column after the name is not sent.
  s.posit_list[1].Assign("OBJ1      171000 +171000/4130.00N/07000.00W/");
  s.posit_list[2].Assign("W1ABC     171000 *171000/4131.00N/07001.00W/");  // not an own object
  s.next_xmit[1] = Now() - 5;
  s.xmit_interval[1] = 8;
  s.next_beacon = Now() - 1;
  const float beacon_due = s.next_beacon;
  s.last_key = "P";
  TransmitCycle();
  EXPECT_EQ(tnc->written(), "");
  EXPECT_EQ(s.next_beacon, beacon_due);
  EXPECT_EQ(s.last_key, "");  // the last key is cleared either way

  s.last_key = "X";
  TransmitCycle();
  EXPECT_NE(tnc->written().find("ZOLT 6.5 on line.\r"), std::string::npos);
  EXPECT_NE(tnc->written().find("OBJ1     *171000/4130.00N/07000.00W/\r"), std::string::npos);
  EXPECT_EQ(tnc->written().find("W1ABC"), std::string::npos);
  EXPECT_EQ(s.next_beacon, beacon_due);  // forced: no schedule moves
  EXPECT_EQ(s.xmit_interval[1], 8);
  EXPECT_EQ(s.object_pending, kTrue);
}

// Due times are seconds since midnight, so values near 86400 would not be reached again in the new
// day. When the day changes, each becomes its own period counted from midnight: 242, not 3 + 242.
TEST_F(TransmitSchedule, MidnightRebasesEveryDueTimeToItsPeriod) {
  auto& s = station;
  s.beacon_period = 242;
  s.posit_period = 62;
  s.max_period = 750;
  s.next_beacon = 86399.5f;
  s.next_posit = 86399.5f;
  s.posit_count = 3;
  for (int i = 1; i <= 3; ++i) {
    s.xmit_interval[i] = 14.0f * i;
    s.next_xmit[i] = 86000.0f + i;
  }
  // All message slots are rebased, although no message count is set here; positions are rebased
  // only up to posit_count, as entry 4 below shows.
  for (int i = 1; i <= kOutMsgBound; ++i) {
    s.msg_interval[i] = 8.0f + i;
    s.msg_next_xmit[i] = 86100.0f + i;
  }
  s.next_xmit[4] = 5000;  // beyond PositCount: left alone
  SetTime(23, 59, 58);
  MainLoopPass();
  EXPECT_EQ(s.next_beacon, 86399.5f);  // same day: nothing rebased yet
  Advance(5);                          // 00:00:03
  MainLoopPass();
  EXPECT_EQ(s.next_beacon, 242);
  EXPECT_EQ(s.next_posit, 62);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.next_xmit[i], 14.0f * i);
  for (int i = 1; i <= kOutMsgBound; ++i) EXPECT_EQ(s.msg_next_xmit[i], 8.0f + i);
  EXPECT_EQ(s.next_xmit[4], 5000);
}

// ---- Periodic tasks ----

class Periodic : public LoopFixture {};

// The position moves only when more than netcon_period seconds have passed, and each move restarts
// netcon_time. With three entries it runs 1, 2, 3 and back to 1; it does not pass through 0, which
// means net control is off.
TEST_F(Periodic, NetControlMovesOnByOnePerCycleAndWraps) {
  auto& s = station;
  s.posit_count = 3;
  s.netcon_next = 1;
  s.netcon_period = 10;
  s.netcon_time = Now();
  PeriodicTasks();
  EXPECT_EQ(s.netcon_next, 1);  // the period has not passed
  std::vector<float> starts;
  for (int i = 0; i < 4; ++i) {
    Advance(10.5);
    PeriodicTasks();
    starts.push_back(s.netcon_next);
    EXPECT_EQ(s.netcon_time, Now());
  }
  EXPECT_EQ(starts, (std::vector<float>{2, 3, 1, 2}));
}

// The position steps from 1 to 2 before the search, so entry 1 is passed over. The exact
// comparison also proves that only one packet leaves per cycle, and that it leaves although the
// fixture has turned transmitting off.
TEST_F(Periodic, NetControlSendsTheNextLiveObjectOncePerCycle) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto* tnc = port.get();
  host().tnc_port = std::move(port);
  auto& s = station;
  s.posit_count = 3;
  s.posit_list[1].Assign("W1ABC     171000 /171000/4130.00N/07000.00W>");
  s.posit_list[2].Assign("BALLOON   171000 *171000/4131.00N/07001.00W/");
  s.posit_list[3].Assign("W2XYZ     171000 !4132.00N/07002.00W-");
  s.netcon_next = 1;  // the search starts at entry 2: the object there goes out
  s.netcon_period = 10;
  s.netcon_time = Now() - 11;
  PeriodicTasks();
  EXPECT_EQ(tnc->written(), "BALLOON  *171000/4131.00N/07001.00W/\r");
  EXPECT_EQ(s.xmit_interval[2], 0);  // forced: its schedule is not touched
}

// With netcon_next at 0 the cycle time is not even restarted, however long ago it was.
TEST_F(Periodic, NetControlOffDoesNothing) {
  station.netcon_time = 0;
  Advance(100);
  PeriodicTasks();
  EXPECT_EQ(station.netcon_next, 0);
  EXPECT_EQ(station.netcon_time, 0);
}

// alarm_shown remembers that the current alarm has been reported. Setting found_index to 7 before
// the second run reveals whether the station would be shown again.
TEST_F(Periodic, AlarmSoundsAndShowsTheStationOnceForEachAlarm) {
  auto& s = station;
  s.alarm_raised = kTrue;
  s.alarm_index = 4;
  const float before = Now();
  PeriodicTasks();
  ASSERT_EQ(Speaker().tones().size(), 8u);
  for (const auto& tone : Speaker().tones()) EXPECT_EQ(tone, (platform::Tone{2000, 1}));
  // Eight pauses of 0.1 s make 0.8 s; the limit is a little lower to allow for rounding.
  EXPECT_GE(Now() - before, 0.79f);  // a 0.1 s pause after each tone
  EXPECT_EQ(s.alarm_shown, kTrue);
  EXPECT_EQ(s.found_index, 4);

  s.found_index = 7;
  PeriodicTasks();
  EXPECT_EQ(Speaker().tones().size(), 8u) << "the same alarm is not sounded again every run";
  EXPECT_EQ(s.found_index, 7);  // shown once only

  s.alarm_raised = 0;
  PeriodicTasks();
  EXPECT_EQ(Speaker().tones().size(), 8u);
}

// The filled box serves as a probe: its pixel survives at 200 s without a key and is black at 301
// s, just past the 300 s limit.
TEST_F(Periodic, ScreenSaverClearsTheScreenFiveMinutesAfterTheLastKey) {
  auto& ega = host().ega;
  station.screen_saver_on = kTrue;
  station.last_key_time = Now() - 200;
  ega.FilledBox(100, 100, 200, 200, 9);
  PeriodicTasks();
  EXPECT_EQ(PixelAt(150, 150), 9);
  station.last_key_time = Now() - 301;
  PeriodicTasks();
  EXPECT_EQ(PixelAt(150, 150), 0);
  EXPECT_TRUE(ShowsText(1, 1, "ScrnSaved..."));
}

// Tried on both sides of the limit: 1000 s after switching off, fading stays off; 3601 s after, it
// is on again.
TEST_F(Periodic, FadeSwitchesItselfBackOnAfterAnHour) {
  station.fade_on = 0;
  station.fade_off_time = Now() - 1000;
  PeriodicTasks();
  EXPECT_EQ(station.fade_on, 0);
  station.fade_off_time = Now() - 3601;
  PeriodicTasks();
  EXPECT_EQ(station.fade_on, kTrue);
}

// The factor is worked out anew in each run, so switching the band back also restores it.
TEST_F(Periodic, SlownessFactorFollowsTheBand) {
  station.hf_band = kTrue;
  PeriodicTasks();
  EXPECT_EQ(station.slowness_factor, 2);
  station.hf_band = 0;
  PeriodicTasks();
  EXPECT_EQ(station.slowness_factor, 1);
}

// The stamp is day, hour and minute plus a blank: the 17th at 14:37:05 gives "171437 ", with the
// seconds dropped.
TEST_F(Periodic, StampsAreRefreshed) {
  SetTime(14, 37, 5);
  PeriodicTasks();
  EXPECT_EQ(station.stamp_recv, "171437 ");
  EXPECT_EQ(station.current_hour, 14);
}

// ---- Hourly tick ----

class HourlyTickTest : public LoopFixture {};

// Element 0 of a column holds its hour and the elements after it hold counts. A tick happens when
// the current hour differs from the label of the open column, so the new label 10 is what prevents
// a second tick six seconds later.
TEST_F(HourlyTickTest, NewHourOpensTheNextColumn) {
  auto& s = station;
  s.hour_index = 5;
  s.heard_counts[5][0] = 9;
  s.heard_counts[5][1] = 4;
  SetTime(10, 0, 1);
  PeriodicTasks();  // hour 10 differs from the label 9 of column 5
  EXPECT_EQ(s.hour_index, 6);
  EXPECT_EQ(s.heard_counts[6][0], 10);
  EXPECT_EQ(s.heard_counts[6][1], 0);
  EXPECT_EQ(s.heard_counts[5][1], 4);
  Advance(6);
  PeriodicTasks();  // same hour: no second tick
  EXPECT_EQ(s.hour_index, 6);
}

// Column 23 is the last one in use. When it is taken, the columns move left by one: the 123 of
// column 23 lands in column 22, column 2 becomes column 1, and 23 is reopened for hour 0. Column
// 24 has to stay zero.
TEST_F(HourlyTickTest, TwentyFourthColumnDropsTheOldest) {
  auto& s = station;
  s.latest_count = 2;
  s.hour_index = 23;
  for (int c = 1; c <= 23; ++c) {
    s.heard_counts[c][0] = static_cast<int16_t>(c % 24);
    s.heard_counts[c][1] = static_cast<int16_t>(100 + c);
    s.heard_counts[c][2] = static_cast<int16_t>(200 + c);
  }
  s.current_hour = 0;
  HourlyTick();
  EXPECT_EQ(s.hour_index, 23);
  EXPECT_EQ(s.heard_counts[23][0], 0);  // the new hour's label
  EXPECT_EQ(s.heard_counts[23][1], 0);  // with zero counts
  EXPECT_EQ(s.heard_counts[23][2], 0);
  EXPECT_EQ(s.heard_counts[22][1], 123);  // the old hour 23 moved left
  EXPECT_EQ(s.heard_counts[1][0], 2);     // the oldest (hour 1) is gone
  EXPECT_EQ(s.heard_counts[1][2], 202);
  EXPECT_EQ(s.heard_counts[24][0], 0);
  EXPECT_EQ(s.heard_counts[24][1], 0);
}

// The index 40 is brought back to 23 before the new column is written, so the label 7 appears
// there.
TEST_F(HourlyTickTest, OutOfRangeHourIndexStaysInsideTheTable) {
  station.hour_index = 40;  // a damaged value must not write past the columns
  station.current_hour = 7;
  HourlyTick();
  EXPECT_EQ(station.hour_index, 23);
  EXPECT_EQ(station.heard_counts[23][0], 7);
}

// The ring uses slots 1 to 23. A mark takes the next slot unless the current slot and the one
// before it already hold marks; then it overwrites the current one, so quiet hours do not push
// messages out.
TEST_F(HourlyTickTest, TimeMarksGoIntoTheMailRing) {
  auto& s = station;
  HourlyTick();  // ring index 0: the first slot
  EXPECT_EQ(s.mail_ring_index, 1);
  EXPECT_EQ(s.mail_ring[1].Trimmed(), "TIME*TICK:05-17-2024 10:00:00");

  s.mail_ring[2].Assign("BC  >W1XY hello");
  s.mail_ring_index = 2;
  AddTimeMark();
  EXPECT_EQ(s.mail_ring_index, 3);  // after a message: the next slot
  AddTimeMark();
  EXPECT_EQ(s.mail_ring_index, 4);  // one mark before it, a message before that
  Advance(3600);
  AddTimeMark();
  EXPECT_EQ(s.mail_ring_index, 4);  // two marks in a row: the slot is reused
  EXPECT_EQ(s.mail_ring[4].Trimmed(), "TIME*TICK:05-17-2024 11:00:00");
  EXPECT_EQ(s.mail_ring[2].Trimmed(), "BC  >W1XY hello");

  // From slot 23 the next is 1, not 24 or 0; the mark written there at the start of the test is
  // replaced.
  s.mail_ring[23].Assign("AB  >CD   last slot");
  s.mail_ring_index = 23;
  AddTimeMark();
  EXPECT_EQ(s.mail_ring_index, 1);  // past 23 back to 1
}

// ---- Status row ----

class StatusRow : public LoopFixture {
 protected:
  // The time shown comes from stamp_recv, not from the clock, which stands at 10:00; this is why
  // the tests below expect 1432.
  void SetUp() override {
    LoopFixture::SetUp();
    station.tnc_present = kTrue;
    station.xmt_on = kTrue;
    station.stamp_recv = "171432 ";
  }
};

// The countdowns come out as 45 s, 125 s as "2m" and 700 s as ">9". For messages the earliest
// unacknowledged one counts: the first would be due in 1 s but carries *ACK*, so the second gives
// 8.
TEST_F(StatusRow, CountdownsAndTimeWithTransmitOn) {
  auto& s = station;
  s.next_beacon = Now() + 45;
  s.next_posit = Now() + 125;
  s.next_object = Now() + 700;
  s.object_pending = kTrue;
  s.out_msg_count = 2;
  s.out_msg_lines[1] = "W1XYZ    *ACK* hello{1";  // acknowledged: not counted
  s.out_msg_lines[2] = "W1XYZ    :second{2";
  s.msg_next_xmit[1] = Now() + 1;
  s.msg_next_xmit[2] = Now() + 8;
  StatusLine();
  EXPECT_TRUE(ShowsText(1, 52, "At 1432  ToGo:B45 P2m O>9 M 8"));
  // Column 52 begins at x = 51 * 8 = 408, so x = 404 probes the frame just left of the text; 639
  // is the last pixel of the row.
  EXPECT_EQ(PixelAt(404, 5), 12);
  EXPECT_EQ(PixelAt(639, 5), 12);
}

// OFF! takes the place of ToGo: and the frame changes from colour 12 to 13. With no object or
// message pending their fields are blank, so older text there is overwritten.
TEST_F(StatusRow, TransmitOffAndNothingPending) {
  auto& s = station;
  s.xmt_on = 0;
  s.zulu_clock = kTrue;
  s.next_beacon = Now() + 5;
  s.next_posit = Now() + 30;
  StatusLine();
  EXPECT_TRUE(ShowsText(1, 52, "At 1432z OFF! B 5 P30        "));
  EXPECT_EQ(PixelAt(404, 5), 13);
}

// The old redraw text is longer than the time, so the 21 columns from 60 to 80 must be blanked
// too. The beacon due in 45 s is not shown.
TEST_F(StatusRow, WithoutATncOnlyTheTime) {
  station.tnc_present = 0;
  station.next_beacon = Now() + 45;
  platform::PrintAt(1, 52, "   ReDrawing USW.MAP2");  // what a redraw left there
  StatusLine();
  EXPECT_TRUE(ShowsText(1, 52, "At 1432 "));
  EXPECT_TRUE(ShowsText(1, 60, std::string(21, ' ')));
  EXPECT_EQ(PixelAt(404, 5), 0);
}

// The notices share row 1 but start at different columns. Each mode is switched off before the
// next is tried, -1 being the value for no tracked station.
TEST_F(StatusRow, ModeNotices) {
  station.tracking_index = 3;
  StatusLine();
  EXPECT_TRUE(ShowsText(1, 23, " AUTO-TRACK MODE IS ON "));
  EXPECT_EQ(PixelAt(22 * 8 - 1, 5), 14);

  station.tracking_index = -1;
  station.timesync = kTrue;
  StatusLine();
  EXPECT_TRUE(ShowsText(1, 17, " WAITING FOR NEXT GPS TIME... "));

  station.timesync = 0;
  station.dx_mode = kTrue;
  StatusLine();
  EXPECT_TRUE(ShowsText(1, 18, " DX CLUSTER MODE  IS ON  "));
}

// Each run sends one query and counts query_count down; the third finds 0 and sends nothing.
TEST_F(StatusRow, PendingQueryGoesOutOnTheNextTwoRuns) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto* tnc = port.get();
  host().tnc_port = std::move(port);
  station.query_count = 2;
  for (int i = 0; i < 3; ++i) StatusLine();
  EXPECT_EQ(tnc->written(), "?ZOLT?\r?ZOLT?\r");
  EXPECT_EQ(station.query_count, 0);
  EXPECT_GT(station.last_sent_time, 0);  // sent like every own packet
}

// The last digipeat, 40 s ago, is older than the packet sent 13 s ago, so it cannot be a repeat of
// it. Moving last_sent_time 900 s into the future keeps the next runs from reporting the same
// packet again.
TEST_F(StatusRow, MissingDigipeatIsReportedOncePerTransmission) {
  auto& s = station;
  const int bottom = s.bottom_row;
  s.last_sent_time = Now() - 13;
  s.last_digi_heard = Now() - 40;
  StatusLine();
  EXPECT_TRUE(FramedRowShows(bottom, 1, " ZOLT did not see a DIGIpeat of your last packet...  "));
  EXPECT_EQ(PixelAt(0, (bottom - 1) * s.row_height + 3), 12);
  EXPECT_EQ(s.last_sent_time, Now() + 900);
}

// Here the digipeat came 5 s after the packet, so no warning appears, but the check is still
// closed by the same 900 s step. A last_sent_time of 0 means nothing was sent and must stay 0.
TEST_F(StatusRow, HeardDigipeatOrNoTransmissionGivesNoWarning) {
  auto& s = station;
  const int bottom = s.bottom_row;
  s.last_sent_time = Now() - 13;
  s.last_digi_heard = Now() - 8;
  StatusLine();
  EXPECT_FALSE(ShowsText(bottom, 1, " ZOLT did not see"));
  EXPECT_EQ(s.last_sent_time, Now() + 900);

  s.last_sent_time = 0;  // nothing sent yet this run
  s.last_digi_heard = 0;
  StatusLine();
  EXPECT_FALSE(ShowsText(bottom, 1, " ZOLT did not see"));
  EXPECT_EQ(s.last_sent_time, 0);
}

// All three flags compete for the one field in row 4, and the text of hear_own is what remains.
// The same flags leave the row alone on the POSITS screen.
TEST_F(StatusRow, ModeFlagOnTheMapOnly) {
  station.amtor_mode = kTrue;
  station.grid_posits = kTrue;
  station.hear_own = kTrue;  // the last one set wins
  station.screen_name = "POSITS";
  StatusLine();
  EXPECT_FALSE(ShowsText(4, 1, " Mode    Slave  "));
  station.screen_name = "MAP";
  StatusLine();
  EXPECT_TRUE(ShowsText(4, 1, " Mode    Slave  "));
  EXPECT_EQ(PixelAt(0, 3 * station.row_height + 3), 14);
}

// In DX mode the mail lines are sorted once no new one has come for a few
// seconds.
TEST_F(MainLoop, DxMailIsSortedWhenNoNewLineCameForAWhile) {
  // The first run comes right after dx_mail_time and leaves the order alone; 7 s later the line
  // with the higher leading number moves to the top. Setting dx_mail_time to 0 marks the sort as
  // done.
  auto& s = station;
  s.dx_mode = base::kTrue;
  s.header_list[1].Assign("1199 older");
  s.header_list[2].Assign("1210 newer");
  s.dx_mail_count = 2;
  s.dx_mail_time = base::Now();
  PeriodicTasks();
  EXPECT_EQ(s.header_list[1].Get(1, 4), "1199");
  Advance(7);
  PeriodicTasks();
  EXPECT_EQ(s.header_list[1].Get(1, 4), "1210");
  EXPECT_EQ(s.dx_mail_time, 0);
}
}  // namespace
}  // namespace zolt::core
