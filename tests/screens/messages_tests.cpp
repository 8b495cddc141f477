// The message screens and the own messages, driven as the station drives
// them: received lines through DoRcvPkt, keys through the dispatcher, the
// repeats through the transmit cycle, a memory TNC that records every
// packet sent.
#include "screens/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../base/test_host.h"
#include "../decode/message_fixture.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "core/keys.h"
#include "core/main_loop.h"
#include "decode/message_reception.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "screens/telemetry_page.h"

namespace zolt::screens {
namespace {

using base::station;
using link::testing::AdvanceClock;
using decode::FileBulletin;
using decode::testing::MessageTest;
using link::testing::SecondsOfDay;

// ---- Today's forms ----

TEST_F(MessageTest, WindowAndAllListShowTheTextWithoutItsId) {
  // The first colon ends the packet's header, the second is the data type of today's form. Neither
  // it nor the id after the brace may reach the window or the lists.
  Receive("W3ABC>ZOLT::N0CALL   :meet at noon{AB12");
  EXPECT_TRUE(zolt::testing::ShowsText(23, 1, "Fm W3ABC    :meet at noon "));
  // Index 1 holds the newest record. The sender is padded to ten columns before the colon.
  EXPECT_EQ(station.all_list[1].Trimmed(), "W3ABC     :meet at noon");
  // An id with a reply part after it, "{MM}AA", is cut from the brace on just like a plain one.
  Receive("W3ABC>ZOLT::N0CALL   :a reply{MM}AA");
  EXPECT_TRUE(zolt::testing::ShowsText(23, 1, "Fm W3ABC    :a reply "));
}

TEST_F(MessageTest, OwnLinesGoOutWithTheDataTypeOnlyWhileTheSettingIsOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    // A second SetUp within the test gives the second pass an empty queue and an empty packet
    // record, so both passes can expect the same two lines.
    SetUp();
    station.todays_forms = base::Flag(on);
    // Due one second ago, so the next run of the scheduler sends it. Many tests here queue lines
    // in this way.
    Queue("W3ABC    :hello{3", SecondsOfDay() - 1);
    Queue("BLNWXALRT:storm coming{4", SecondsOfDay() - 1);
    RunMessageScheduler();
    const std::string type = on ? ":" : "";
    // The queued lines hold no data type. It is put in front on sending, so changing the setting
    // needs no change to the queue.
    EXPECT_EQ(packets(), (std::vector<std::string>{type + "W3ABC    :hello{3", type + "BLNWXALRT:storm coming{4"}));
  }
}

// The three definitions come in mixed forms: with the data type, without it, and with both the
// data type and an id. They must end up as the same kind of record, or the telemetry page would
// miss some of them.
TEST_F(MessageTest, TelemetryDefinitionsInTodaysFormAreTakenAsClassicOnes) {
  Receive("N0TLM>ZOLT::N0TLM    :PARM.Vbat,Temp");
  Receive("N0TLM>ZOLT:N0TLM    :UNIT.volt,deg");
  Receive("N0TLM>ZOLT::N0TLM    :BITS.11111,Solar Site{AB12");
  // Mail records keep the last four characters of a callsign, so N0TLM becomes 0TLM on both sides
  // of the sign.
  EXPECT_EQ(station.mail_ring[1].Trimmed(), "0TLM>0TLM:PARM.Vbat,Temp");
  EXPECT_EQ(station.mail_ring[2].Trimmed(), "0TLM>0TLM:UNIT.volt,deg");
  // The third definition carries an id but is not addressed to this station, so no acknowledgement
  // may go out.
  EXPECT_TRUE(packets().empty());
  base::AppendAllList(base::Record120("N0TLM     141020 T#005,199,000,255,073,01101"));
  ShowTelemetry();
  // The title is the text behind the bits in the BITS definition, without its id.
  EXPECT_TRUE(zolt::testing::ShowsText(2, 3, " ZOLT TELEMETRY FOR Solar Site ", 15, platform::colour::kLightMagenta));
  // Two names and two units were given. The third column is expected to repeat the last one of
  // each.
  EXPECT_TRUE(zolt::testing::ShowsText(4, 1, "SER TIME Vbat     Temp     Temp"));
  EXPECT_TRUE(zolt::testing::ShowsText(5, 1, "         volt     deg      deg"));
}

// ---- The repeat schedule ----

TEST_F(MessageTest, RepeatIntervalGrowsByHalfPlusTwoUpToMaxPeriod) {
  // A new line starts at 8 seconds, and each send makes the interval half as long again plus two:
  // 8 * 1.5 + 2 = 14, then 23, 36.5, 56.75 and 87.125. The next would be 132.6875 and is held at
  // this limit of 100.
  station.max_period = 100;
  Queue("W3ABC    :repeat me{1", SecondsOfDay() - 1);
  const float expected[] = {14, 23, 36.5f, 56.75f, 87.125f, 100, 100};
  for (const float interval : expected) {
    SCOPED_TRACE(interval);
    const size_t before = packets().size();
    RunMessageScheduler();
    ASSERT_EQ(packets().size(), before + 1);
    EXPECT_FLOAT_EQ(station.msg_interval[1], interval);
    EXPECT_NEAR(station.msg_next_xmit[1], SecondsOfDay() + interval, 0.5) << "counted from the send";
    // Half a second before the line is due nothing may go. The further second below then takes the
    // clock half a second past the due time, ready for the next pass.
    AdvanceClock(interval - 0.5);
    RunMessageScheduler();
    EXPECT_EQ(packets().size(), before + 1) << "not before it is due";
    AdvanceClock(1);
  }
}

// A send by key with transmitting off leaves the interval at 8, while a regular send lets it grow
// to 14. The line here is already due, so T sends it even with the window hidden. The next test
// covers lines not yet due.
TEST_F(MessageTest, SchedulerNeedsTransmittingOnOrTheKeysXAndT) {
  struct Case {
    bool xmt_on, shown;
    std::string key;
    bool sent, grows;
  } cases[] = {
      {true, false, "", true, true},   {false, false, "", false, false}, {false, false, "X", true, false},
      {false, true, "T", true, false}, {false, false, "T", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (c.xmt_on ? " xmt" : "") + (c.shown ? " shown" : ""));
    SetUp();
    station.xmt_on = base::Flag(c.xmt_on);
    station.msgs_shown = base::Flag(c.shown);
    station.last_key = c.key;
    Queue("W3ABC    :due now{1", SecondsOfDay() - 1);
    RunMessageScheduler();
    EXPECT_EQ(packets().size(), c.sent ? 1u : 0u);
    EXPECT_EQ(station.msg_interval[1], c.grows ? 14 : 8);
  }
}

// The line marked *ACK* is overdue and still stays, and it does not hold back the other, which is
// due only in 300 seconds.
TEST_F(MessageTest, XAndTSendLinesNotYetDueAndAcknowledgedLinesNeverGo) {
  Queue("W3ABC    *ACK* {1", SecondsOfDay() - 1);
  Queue("K1XY     :later{2", SecondsOfDay() + 300);
  station.last_key = "X";
  RunMessageScheduler();
  EXPECT_EQ(packets(), std::vector<std::string>{"K1XY     :later{2"});
  // The key is set again before each run, so that the result does not rest on what the run before
  // left in last_key.
  station.last_key = "T";
  station.msgs_shown = base::kTrue;
  RunMessageScheduler();
  EXPECT_EQ(packets().size(), 2u);
  station.last_key = "T";
  station.msgs_shown = 0;
  RunMessageScheduler();
  EXPECT_EQ(packets().size(), 2u) << "T sends early only while the window is shown";
}

TEST_F(MessageTest, KeyTSendsTheTrafficOnceAndShowsTheWindow) {
  // The station's own beacon and position report are put 500 seconds off, so that no packet but
  // the message can appear in the record.
  station.next_beacon = station.next_posit = SecondsOfDay() + 500;
  station.msgs_shown = base::kTrue;
  Queue("W3ABC    :not yet due{1", SecondsOfDay() + 300);
  Keys("T");
  EXPECT_EQ(packets(), std::vector<std::string>{"W3ABC    :not yet due{1"});
  EXPECT_TRUE(zolt::testing::ShowsText(23, 1, "To W3ABC    :not yet due"));
  core::TransmitCycle();
  EXPECT_EQ(packets().size(), 1u) << "the next transmit cycle does not send it again";
}

TEST_F(MessageTest, TransmitCycleSendsDueMessagesAndTheStatusRowCountsDown) {
  station.next_beacon = station.next_posit = SecondsOfDay() + 500;
  Queue("W3ABC    :first{1", SecondsOfDay() + 30);
  // Both lines go to W3ABC, and a second line to the same station is held until the first is
  // acknowledged. So this one stays although its time has passed.
  Queue("W3ABC    :waiting{2", SecondsOfDay() - 1);  // waits for line 1
  // The row counts down to the first line, due in 30 seconds. Either 29 or 30 is accepted, since
  // part of a second may have gone.
  core::StatusLine();
  EXPECT_TRUE(zolt::testing::ShowsText(1, 77, " M29") || zolt::testing::ShowsText(1, 77, " M30"))
      << "the line waiting behind it, due long ago, does not count";
  core::TransmitCycle();
  EXPECT_TRUE(packets().empty());
  AdvanceClock(31);
  core::TransmitCycle();
  EXPECT_EQ(packets(), std::vector<std::string>{"W3ABC    :first{1"});
}

// ---- Composing ----

TEST_F(MessageTest, ComposedMessageIsNumberedPaddedAndSentAtOnce) {
  // The keys are S, the addressee, Enter, the text, Enter. The addressee is put in capitals and
  // padded to nine columns, and the number follows the brace.
  Keys("Sw3abc\rabc\r");
  ASSERT_EQ(station.out_msg_count, 1);
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    :abc    {1") << "a short text gets four blanks";
  EXPECT_EQ(packets(), std::vector<std::string>{"W3ABC    :abc    {1"});
  // The first send has already happened, so the interval has grown once from 8.
  EXPECT_FLOAT_EQ(station.msg_interval[1], 14);
  // Own messages are marked by a leading ">" in this list, which tells them from received ones.
  EXPECT_EQ(station.all_list[1].Trimmed(), ">W3ABC    :abc    {1");
  // Enter keeps the addressee of the previous line.
  Keys("S\rsecond message here\r");
  EXPECT_EQ(station.out_msg_lines[2], "W3ABC    :second message here{2");
  EXPECT_EQ(packets().size(), 1u) << "waits for the first to be acknowledged";
}

TEST_F(MessageTest, MessageNumberWrapsFromNineToOne) {
  // msg_number holds the number used last. After 8 comes 9, then 1 again, so the number stays a
  // single digit.
  station.msg_number = 8;
  Keys("SK1XY\rninth one\r");
  EXPECT_EQ(station.out_msg_lines[1].back(), '9');
  Keys("S\rtenth one\r");
  EXPECT_EQ(station.out_msg_lines[2], "K1XY     :tenth one{1");
}

// Enter without an addressee takes the sender of the newest message, here W3ABC. After a bulletin
// it takes the next bulletin number instead, so BLN1 is followed by BLN2.
TEST_F(MessageTest, DefaultAddresseeComesFromTheNewestSenderAndBulletinsCountOn) {
  Receive("W3ABC>ZOLT:N0CALL   :reply please{1");
  Keys("S\rok\r");
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    :ok    {1");
  Keys("SBLN1\rnet at eight\r");
  Keys("S\rnet moved to nine\r");
  EXPECT_EQ(station.out_msg_lines[3].substr(0, 10), "BLN2     :");
}

// The slot is taken while composing and has to be given back when nothing is to be sent. A line to
// LOG is kept in the all list but neither queued nor transmitted.
TEST_F(MessageTest, EmptyTextOrLogAddresseeGivesTheSlotBack) {
  Keys("SW3ABC\r\r");
  EXPECT_EQ(station.out_msg_count, 0);
  Keys("SLOG\rworked W3ABC on 2m\r");
  EXPECT_EQ(station.out_msg_count, 0);
  EXPECT_TRUE(packets().empty());
  EXPECT_EQ(station.all_list[1].Trimmed(), ">LOG      :worked W3ABC on 2m");
}

TEST_F(MessageTest, TenthOutgoingMessageIsRefusedUnlessAnAcknowledgedLineCanGo) {
  // A day has 86400 seconds, so a line due at 99999 does not come due while the test runs.
  for (int i = 1; i <= 9; ++i) Queue("K1XY     :line " + std::to_string(i) + "{" + std::to_string(i), 99999);
  Keys("S");
  EXPECT_EQ(station.out_msg_count, 9);
  EXPECT_TRUE(zolt::testing::ShowsText(24, 1, "*** Outgoing MSG buffer full!   "));
  station.out_msg_lines[4] = "K1XY     *ACK* 4{4";
  Keys("SW3ABC\rtenth\r");
  EXPECT_EQ(station.out_msg_count, 9);
  EXPECT_EQ(station.out_msg_lines[4], "K1XY     :line 5{5") << "the acknowledged line made room";
  EXPECT_EQ(station.out_msg_lines[9], "W3ABC    :tenth    {1");
}

// ---- Erasing and killing ----

TEST_F(MessageTest, EraseRemovesAcknowledgedFirstThenMessagesThenBulletins) {
  // The bulletin stands first and the acknowledged line last, so erasing simply from either end
  // would not give the order expected below.
  Queue("BLN1     :bulletin one{1", 500, 30);
  Queue("W3ABC    :pending{2", 600, 40);
  Queue("K1XY     *ACK* ne{3", 700, 50);
  // Erasing works only while the window is shown, as the next test checks.
  station.msgs_shown = base::kTrue;
  EraseOutgoing();
  ASSERT_EQ(station.out_msg_count, 2);
  EXPECT_EQ(station.out_msg_lines[2], "W3ABC    :pending{2");
  EraseOutgoing();
  ASSERT_EQ(station.out_msg_count, 1);
  EXPECT_EQ(station.out_msg_lines[1], "BLN1     :bulletin one{1");
  // With two bulletins and nothing else left, the first goes and the second moves up and is sent
  // at once, without waiting for its own time.
  Queue("BLN2     :bulletin two{2", 900, 60);
  EraseOutgoing();
  ASSERT_EQ(station.out_msg_count, 1);
  EXPECT_EQ(station.out_msg_lines[1], "BLN2     :bulletin two{2");
  EXPECT_EQ(station.msg_interval[1], 14) << "the next bulletin starts over at 8 and is sent";
  EXPECT_EQ(packets(), std::vector<std::string>{"BLN2     :bulletin two{2"});
}

TEST_F(MessageTest, EraseAndKillDoNothingWhileTheWindowIsNotShown) {
  Queue("W3ABC    :pending{2", 600);
  station.traffic_count = 1;
  station.traffic_lines[1] = "K1XY     :hi";
  station.msgs_shown = 0;
  // Both keys go through the dispatcher, one for each direction of traffic. What cannot be seen
  // must not be removed.
  Keys("EK");
  EXPECT_EQ(station.out_msg_count, 1);
  EXPECT_EQ(station.traffic_count, 1);
}

TEST_F(MessageTest, KillRemovesTheOldestIncomingLine) {
  Receive("W3ABC>ZOLT:N0CALL   :first{1");
  Receive("K1XY>ZOLT:N0CALL   :second{2");
  // A value easy to tell apart: after the kill it must have moved to index 1 together with its
  // line, or the stamps would belong to the wrong messages.
  station.traffic_stamps[2] = 3;
  Keys("K");
  ASSERT_EQ(station.traffic_count, 1);
  EXPECT_EQ(station.traffic_lines[1], "K1XY     :second{2");
  EXPECT_EQ(station.traffic_stamps[1], 3);
  EXPECT_TRUE(zolt::testing::ShowsText(23, 1, "Fm K1XY     :second"));
  // The first K removes the last line and the second finds none. The count must stay at 0 and not
  // go below it.
  Keys("KK");
  EXPECT_EQ(station.traffic_count, 0);
}

// ---- Bulletins ----

TEST_F(MessageTest, OwnBulletinIsFiledWhenSent) {
  // Queueing alone does not file the bulletin. The send does, under the last four characters of
  // N0CALL and without the number.
  Queue("BLN3     :club meeting friday{4", SecondsOfDay() - 1);
  RunMessageScheduler();
  ASSERT_EQ(station.bulletin_count, 1);
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "CALL>BLN3:club meeting friday");
}

TEST_F(MessageTest, BulletinPageShowsTheRecordsAndClearsTheNewFlag) {
  // Both senders use BLN1. The second record must not replace the first, as the sender is part of
  // what tells bulletins apart.
  Receive("W3ABC>ZOLT:BLN1     :first");
  Receive("K1XY>ZOLT:BLN1     :other sender");
  Keys("B");
  EXPECT_EQ(station.screen_name, "BLTNS");
  EXPECT_FALSE(base::On(station.new_bulletin));
  EXPECT_TRUE(zolt::testing::ShowsText(4, 1, "3ABC>BLN1:first"));
  EXPECT_TRUE(zolt::testing::ShowsText(6, 1, "K1XY>BLN1:other sender")) << "a blank line before a new sender";
  // Alt-E on this page erases the bulletin records, so the page has to be open when the key comes.
  platform::host().keyboard.Push(platform::ExtendedKey(platform::AltLetterScan('E')));
  core::DispatchKeys();
  EXPECT_EQ(station.bulletin_count, 0);
}

TEST_F(MessageTest, NewBulletinNoticeComesAtMostEveryTenSeconds) {
  Receive("W3ABC>ZOLT:BLN1     :news");
  AnnounceNewBulletin();
  EXPECT_TRUE(zolt::testing::ShowsText(1, 18, " NEW BULLETIN! CK B-PAGE "));
  EXPECT_TRUE(Heard(200, 3) && Heard(700, 3) && Heard(1500, 3));
  // The count after the first notice. No further tone may come at 5 seconds, and more must have
  // come at 5 + 6 = 11.
  const size_t tones = speaker().tones().size();
  AdvanceClock(5);
  AnnounceNewBulletin();
  EXPECT_EQ(speaker().tones().size(), tones);
  AdvanceClock(6);
  Keys("~");
  EXPECT_GT(speaker().tones().size(), tones) << "after a key, once 10 s have passed";
}

// ---- The MAIL ring ----

TEST_F(MessageTest, MailRingKeepsTheNewest23AndThePageShowsThemOldestFirst) {
  // The ring uses the places 1 to 23. Mail 24 goes over place 1 and mail 25 over place 2, so the
  // index ends at 2 and place 3 holds the oldest, number 3. The page starts there.
  for (int i = 1; i <= 25; ++i) Receive("W3ABC>ZOLT:K1XY     :mail number " + std::to_string(i));
  EXPECT_EQ(station.mail_ring_index, 2);
  EXPECT_EQ(station.mail_ring[2].Trimmed(), "3ABC>K1XY:mail number 25");
  EXPECT_EQ(station.mail_ring[3].Trimmed(), "3ABC>K1XY:mail number 3");
  Keys("R");
  EXPECT_EQ(station.screen_name, "MAIL");
  EXPECT_TRUE(zolt::testing::ShowsText(1, 1, "3ABC>K1XY:mail number 3"));
  // (Row 23, the newest, carries the top edge of the banner's frame.)
  EXPECT_TRUE(zolt::testing::ShowsText(22, 1, "3ABC>K1XY:mail number 24"));
  // A new record while the page is shown takes its place on it.
  Receive("W3ABC>ZOLT:K1XY     :mail number 26");
  // Mail 26 has gone over place 3, so the oldest is now number 4, and row 22 shows 4 + 21 = 25.
  EXPECT_TRUE(zolt::testing::ShowsText(1, 1, "3ABC>K1XY:mail number 4"));
  EXPECT_TRUE(zolt::testing::ShowsText(22, 1, "3ABC>K1XY:mail number 25"));
}

}  // namespace
}  // namespace zolt::screens
