// Messages, acknowledgements, bulletins and the MAIL ring, driven as the
// station drives them: received lines through DoRcvPkt, keys through the
// dispatcher, the repeats through the transmit cycle, a memory TNC that
// records every packet sent.
#include "screens/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../base/test_host.h"
#include "../link/link_fixture.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "core/keys.h"
#include "core/main_loop.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "screens/telemetry_page.h"

namespace zolt::screens {
namespace {

using base::station;
using link::testing::AdvanceClock;
using link::testing::FakeTnc;
using link::testing::SecondsOfDay;

class MessageTest : public link::testing::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    platform::host().ega.SetTextRows(25);
    tnc_ = &InstallFakeTnc();
    tnc_->command_mode = false;  // converse mode: every line is a packet
    station.xmt_on = base::kTrue;
  }
  const std::vector<std::string>& packets() const { return tnc_->packets; }
  void Receive(const std::string& line) { decode::DoRcvPkt(line); }
  // Queues an own line as ComposeMessage leaves it.
  void Queue(const std::string& line, float due, float interval = 8) {
    const int n = static_cast<int>(station.out_msg_count) + 1;
    station.out_msg_count = static_cast<float>(n);
    station.out_msg_lines[n] = line;
    station.msg_next_xmit[n] = due;
    station.msg_interval[n] = interval;
  }
  void Keys(const std::string& keys) {
    TypeKeys(keys);
    while (platform::host().keyboard.Available()) core::DispatchKeys();
  }
  bool Heard(double hz, double ticks) const {
    for (const auto& tone : speaker().tones())
      if (tone == platform::Tone{hz, ticks}) return true;
    return false;
  }
  FakeTnc* tnc_ = nullptr;
};

// ---- Receiving ----

TEST_F(MessageTest, MessageForThisStationIsStoredShownAndAcknowledged) {
  struct Case {
    std::string line, stored, reply;
  } cases[] = {
      {"W3ABC>ZOLT,RELAY*:N0CALL   :hello there{5", "W3ABC    :hello there{5", "W3ABC    :ack5"},
      {"W3ABC-7>ZOLT:n0call   :lower case addressee{A", "W3ABC-7  :lower case addressee{A", "W3ABC-7  :ackA"},
      {"K1XY>ZOLT:N0CALL   :no number at all", "K1XY     :no number at all", "K1XY     :ack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    Receive(c.line);
    EXPECT_EQ(station.last_tag, "Msg:");
    ASSERT_EQ(station.traffic_count, 1);
    EXPECT_EQ(station.traffic_lines[1], c.stored);
    EXPECT_EQ(station.traffic_stamps[1], 0);
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_EQ(packets()[0], c.reply);
    EXPECT_TRUE(Heard(1000, 3));
    EXPECT_TRUE(base::On(station.msgs_shown));
    const std::string fm = "Fm " + c.stored.substr(0, c.stored.size() - (c.stored[c.stored.size() - 2] == '{' ? 2 : 0));
    EXPECT_TRUE(zolt::testing::ShowsText(23, 1, fm)) << "on the row above the status rows";
  }
}

TEST_F(MessageTest, ReceivedMessageIsNotedInTheAllListWithoutItsNumber) {
  Receive("W3ABC>ZOLT:N0CALL   :meet at noon{4");
  ASSERT_EQ(station.all_count, 1);
  EXPECT_EQ(station.all_list[1].Trimmed(), "W3ABC     :meet at noon");
}

TEST_F(MessageTest, RepeatedMessageIsAcknowledgedEachTimeAndWarnsAfterTheThirdRepeat) {
  const std::string line = "W3ABC>ZOLT,RELAY*:N0CALL   :are you there{2";
  Receive(line);
  for (int repeat = 1; repeat <= 4; ++repeat) {
    SCOPED_TRACE(repeat);
    const bool warned_before = Heard(500, 2);
    Receive(line);
    EXPECT_EQ(station.traffic_count, 1);
    EXPECT_EQ(station.traffic_stamps[1], repeat);
    EXPECT_EQ(station.last_tag, "DUPE[" + std::to_string(repeat) + "] " + line.substr(0, 70));
    EXPECT_EQ(Heard(500, 2), repeat == 4 || warned_before) << "the warning comes with the fourth repeat";
  }
  EXPECT_TRUE(zolt::testing::ShowsText(24, 1, "Your ACKS to W3ABC     may not be routed correctly."));
  EXPECT_EQ(packets(), std::vector<std::string>(5, "W3ABC    :ack2"));
}

TEST_F(MessageTest, FullIncomingBufferRejectsTheMessage) {
  station.out_msg_count = 2;
  station.traffic_count = 20;
  Receive("W3ABC>ZOLT:N0CALL   :one too many{8");
  EXPECT_EQ(station.traffic_count, 20);
  EXPECT_TRUE(station.traffic_lines[21].empty());
  ASSERT_EQ(packets().size(), 1u);
  EXPECT_EQ(packets()[0], "W3ABC    :rej8");
}

TEST_F(MessageTest, RejectOnlySoundsAndTheLineKeepsRepeating) {
  Queue("W3ABC    :hello{3", SecondsOfDay() + 100);
  Receive("W3ABC>ZOLT:N0CALL   :rej3");
  EXPECT_TRUE(Heard(800, 2) && Heard(1900, 2) && Heard(500, 2));
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    :hello{3");
  EXPECT_TRUE(packets().empty()) << "a reject is not answered";
  EXPECT_EQ(station.traffic_count, 0);
}

// ---- Acknowledgements ----

TEST_F(MessageTest, AcknowledgementMarksOnlyTheLineOfThatStationAndNumber) {
  struct Case {
    std::string line;
    bool marked;
  } cases[] = {
      {"W3ABC>ZOLT:N0CALL   :ack3", true},
      {"W3ABC>ZOLT:N0CALL   :ACK3", true},
      {"W3ABC>ZOLT:N0CALL   :ack4", false},  // the wrong number
      {"K1XY>ZOLT:N0CALL   :ack3", false},   // the wrong station
      {"W3ABC>ZOLT:K1XY     :ack3", false},  // an ack for someone else
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    Queue("W3ABC    :hello{3", SecondsOfDay() + 100);
    Receive(c.line);
    EXPECT_EQ(station.out_msg_lines[1], c.marked ? "W3ABC    *ACK* {3" : "W3ABC    :hello{3");
    EXPECT_EQ(station.traffic_count, 0) << "an ack is never stored";
    EXPECT_TRUE(packets().empty()) << "an ack is never answered";
  }
}

TEST_F(MessageTest, AckFromAStationNothingWasSentToMarksAndStoresNothing) {
  Receive("K9ZZ>ZOLT:N0CALL   :ack5");
  EXPECT_EQ(station.traffic_count, 0);
  EXPECT_EQ(station.all_count, 0);
  EXPECT_TRUE(packets().empty());
}

TEST_F(MessageTest, SecondMessageToAStationGoesOutWhenTheFirstIsAcknowledged) {
  const float now = SecondsOfDay();
  Queue("W3ABC    :first{1", now - 1);
  Queue("W3ABC    :second{2", now - 1);
  Queue("K1XY     :other{3", now - 1);
  RunMessageScheduler();
  EXPECT_EQ(packets(), (std::vector<std::string>{"W3ABC    :first{1", "K1XY     :other{3"}));
  AdvanceClock(1);
  Receive("W3ABC>ZOLT:N0CALL   :ack1");
  ASSERT_EQ(packets().size(), 3u);
  EXPECT_EQ(packets()[2], "W3ABC    :second{2");
  EXPECT_EQ(station.msg_interval[2], 14) << "sent on the schedule, which moves on";
}

// ---- Today's forms ----

// Both forms are read; the answer carries the whole ID, in today's form only
// for a message in today's form while the setting is on.
TEST_F(MessageTest, MessagesOfBothFormsAreStoredAndAnsweredWithTheirWholeId) {
  struct Case {
    const char* info;
    bool todays_on;
    const char* stored;
    const char* reply;
  } cases[] = {
      {":N0CALL   :hello{AB12", true, "W3ABC    :hello{AB12", ":W3ABC    :ackAB12"},
      {":N0CALL   :hello{AB12", false, "W3ABC    :hello{AB12", "W3ABC    :ackAB12"},
      {":N0CALL   :five{Zz9y8", true, "W3ABC    :five{Zz9y8", ":W3ABC    :ackZz9y8"},
      {":N0CALL   :one{7", true, "W3ABC    :one{7", ":W3ABC    :ack7"},
      {":N0CALL   :no id at all", true, "W3ABC    :no id at all", ":W3ABC    :ack"},
      {":N0CALL   :six is too long{ABCDEF", true, "W3ABC    :six is too long{ABCDEF", ":W3ABC    :ack"},
      {":N0CALL   :a reply{MM}AA", true, "W3ABC    :a reply{MM}AA", ":W3ABC    :ackMM"},
      {"N0CALL   :classic{5", true, "W3ABC    :classic{5", "W3ABC    :ack5"},
      {"N0CALL   :classic with an id{AB12", true, "W3ABC    :classic with an id{AB12", "W3ABC    :ackAB12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    SetUp();
    station.todays_forms = base::Flag(c.todays_on);
    Receive(std::string("W3ABC>ZOLT,WIDE1-1*:") + c.info);
    EXPECT_EQ(station.last_tag, "Msg:");
    ASSERT_EQ(station.traffic_count, 1);
    EXPECT_EQ(station.traffic_lines[1], c.stored);
    EXPECT_EQ(packets(), std::vector<std::string>{c.reply});
  }
}

TEST_F(MessageTest, WindowAndAllListShowTheTextWithoutItsId) {
  Receive("W3ABC>ZOLT::N0CALL   :meet at noon{AB12");
  EXPECT_TRUE(zolt::testing::ShowsText(23, 1, "Fm W3ABC    :meet at noon "));
  EXPECT_EQ(station.all_list[1].Trimmed(), "W3ABC     :meet at noon");
  Receive("W3ABC>ZOLT::N0CALL   :a reply{MM}AA");
  EXPECT_TRUE(zolt::testing::ShowsText(23, 1, "Fm W3ABC    :a reply "));
}

TEST_F(MessageTest, AcknowledgementsOfEitherFormMatchTheWholeId) {
  struct Case {
    const char* info;
    bool marked, stored;
  } cases[] = {
      {":N0CALL   :ackAB12", true, false},
      {"N0CALL   :ackAB12", true, false},
      {":N0CALL   :ACKAB12", true, false},
      {":N0CALL   :ackAB1", false, false},   // a part of the ID
      {":N0CALL   :ackAB123", false, false}, // another ID
      {":N0CALL   :ack2", false, false},     // the last character alone
      {":N0CALL   :sure{XY}AB12", true, true},  // a reply answering AB12
      {":N0CALL   :sure{XY}AB99", false, true},
      {":K1XY     :ackAB12", false, false},  // for someone else
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    SetUp();
    Queue("W3ABC    :hello{AB12", SecondsOfDay() + 100);
    Receive(std::string("W3ABC>ZOLT:") + c.info);
    EXPECT_EQ(station.out_msg_lines[1], c.marked ? "W3ABC    *ACK* {AB12" : "W3ABC    :hello{AB12");
    EXPECT_EQ(station.traffic_count, c.stored ? 1 : 0);
  }
  // A classic one-character number is still matched by the last character.
  SetUp();
  Queue("W3ABC    :hello{3", SecondsOfDay() + 100);
  Receive("W3ABC>ZOLT::N0CALL   :ack3");
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    *ACK* {3");
}

TEST_F(MessageTest, OwnLinesGoOutWithTheDataTypeOnlyWhileTheSettingIsOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    SetUp();
    station.todays_forms = base::Flag(on);
    Queue("W3ABC    :hello{3", SecondsOfDay() - 1);
    Queue("BLNWXALRT:storm coming{4", SecondsOfDay() - 1);
    RunMessageScheduler();
    const std::string type = on ? ":" : "";
    EXPECT_EQ(packets(), (std::vector<std::string>{type + "W3ABC    :hello{3", type + "BLNWXALRT:storm coming{4"}));
  }
}

TEST_F(MessageTest, BulletinsOfUpToSixCharactersAfterBlnAreFiledAndNotAcknowledged) {
  Receive("W3ABC>ZOLT::BLNWXALRT:storm coming");
  Receive("K1XY>ZOLT::BLN1     :club meeting{AB1");
  EXPECT_TRUE(packets().empty()) << "bulletins are not acknowledged";
  ASSERT_EQ(station.bulletin_count, 2);
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "3ABC>ALRT:storm coming");
  EXPECT_EQ(station.bulletin_list[2].Trimmed(), "K1XY>BLN1:club meeting");
}

TEST_F(MessageTest, TelemetryDefinitionsInTodaysFormAreTakenAsClassicOnes) {
  Receive("N0TLM>ZOLT::N0TLM    :PARM.Vbat,Temp");
  Receive("N0TLM>ZOLT:N0TLM    :UNIT.volt,deg");
  Receive("N0TLM>ZOLT::N0TLM    :BITS.11111,Solar Site{AB12");
  EXPECT_EQ(station.mail_ring[1].Trimmed(), "0TLM>0TLM:PARM.Vbat,Temp");
  EXPECT_EQ(station.mail_ring[2].Trimmed(), "0TLM>0TLM:UNIT.volt,deg");
  EXPECT_TRUE(packets().empty());
  base::AppendAllList(base::Record120("N0TLM     141020 T#005,199,000,255,073,01101"));
  ShowTelemetry();
  EXPECT_TRUE(zolt::testing::ShowsText(2, 3, " ZOLT TELEMETRY FOR Solar Site ", 15, platform::colour::kLightMagenta));
  EXPECT_TRUE(zolt::testing::ShowsText(4, 1, "SER TIME Vbat     Temp     Temp"));
  EXPECT_TRUE(zolt::testing::ShowsText(5, 1, "         volt     deg      deg"));
}

// ---- The repeat schedule ----

TEST_F(MessageTest, RepeatIntervalGrowsByHalfPlusTwoUpToMaxPeriod) {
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
    AdvanceClock(interval - 0.5);
    RunMessageScheduler();
    EXPECT_EQ(packets().size(), before + 1) << "not before it is due";
    AdvanceClock(1);
  }
}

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

TEST_F(MessageTest, XAndTSendLinesNotYetDueAndAcknowledgedLinesNeverGo) {
  Queue("W3ABC    *ACK* {1", SecondsOfDay() - 1);
  Queue("K1XY     :later{2", SecondsOfDay() + 300);
  station.last_key = "X";
  RunMessageScheduler();
  EXPECT_EQ(packets(), std::vector<std::string>{"K1XY     :later{2"});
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
  Queue("W3ABC    :waiting{2", SecondsOfDay() - 1);  // waits for line 1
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
  Keys("Sw3abc\rabc\r");
  ASSERT_EQ(station.out_msg_count, 1);
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    :abc    {1") << "a short text gets four blanks";
  EXPECT_EQ(packets(), std::vector<std::string>{"W3ABC    :abc    {1"});
  EXPECT_FLOAT_EQ(station.msg_interval[1], 14);
  EXPECT_EQ(station.all_list[1].Trimmed(), ">W3ABC    :abc    {1");
  // Enter keeps the addressee of the previous line.
  Keys("S\rsecond message here\r");
  EXPECT_EQ(station.out_msg_lines[2], "W3ABC    :second message here{2");
  EXPECT_EQ(packets().size(), 1u) << "waits for the first to be acknowledged";
}

TEST_F(MessageTest, MessageNumberWrapsFromNineToOne) {
  station.msg_number = 8;
  Keys("SK1XY\rninth one\r");
  EXPECT_EQ(station.out_msg_lines[1].back(), '9');
  Keys("S\rtenth one\r");
  EXPECT_EQ(station.out_msg_lines[2], "K1XY     :tenth one{1");
}

TEST_F(MessageTest, DefaultAddresseeComesFromTheNewestSenderAndBulletinsCountOn) {
  Receive("W3ABC>ZOLT:N0CALL   :reply please{1");
  Keys("S\rok\r");
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    :ok    {1");
  Keys("SBLN1\rnet at eight\r");
  Keys("S\rnet moved to nine\r");
  EXPECT_EQ(station.out_msg_lines[3].substr(0, 10), "BLN2     :");
}

TEST_F(MessageTest, EmptyTextOrLogAddresseeGivesTheSlotBack) {
  Keys("SW3ABC\r\r");
  EXPECT_EQ(station.out_msg_count, 0);
  Keys("SLOG\rworked W3ABC on 2m\r");
  EXPECT_EQ(station.out_msg_count, 0);
  EXPECT_TRUE(packets().empty());
  EXPECT_EQ(station.all_list[1].Trimmed(), ">LOG      :worked W3ABC on 2m");
}

TEST_F(MessageTest, TenthOutgoingMessageIsRefusedUnlessAnAcknowledgedLineCanGo) {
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
  Queue("BLN1     :bulletin one{1", 500, 30);
  Queue("W3ABC    :pending{2", 600, 40);
  Queue("K1XY     *ACK* ne{3", 700, 50);
  station.msgs_shown = base::kTrue;
  EraseOutgoing();
  ASSERT_EQ(station.out_msg_count, 2);
  EXPECT_EQ(station.out_msg_lines[2], "W3ABC    :pending{2");
  EraseOutgoing();
  ASSERT_EQ(station.out_msg_count, 1);
  EXPECT_EQ(station.out_msg_lines[1], "BLN1     :bulletin one{1");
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
  Keys("EK");
  EXPECT_EQ(station.out_msg_count, 1);
  EXPECT_EQ(station.traffic_count, 1);
}

TEST_F(MessageTest, KillRemovesTheOldestIncomingLine) {
  Receive("W3ABC>ZOLT:N0CALL   :first{1");
  Receive("K1XY>ZOLT:N0CALL   :second{2");
  station.traffic_stamps[2] = 3;
  Keys("K");
  ASSERT_EQ(station.traffic_count, 1);
  EXPECT_EQ(station.traffic_lines[1], "K1XY     :second{2");
  EXPECT_EQ(station.traffic_stamps[1], 3);
  EXPECT_TRUE(zolt::testing::ShowsText(23, 1, "Fm K1XY     :second"));
  Keys("KK");
  EXPECT_EQ(station.traffic_count, 0);
}

// ---- Bulletins ----

TEST_F(MessageTest, BulletinsStaySortedWithOneRecordPerSenderAndIdentifier) {
  Receive("W3ABC>ZOLT:BLN2     :second bulletin{7");
  Receive("K1XY>ZOLT:BLN1     :from k1xy");
  Receive("W3ABC>ZOLT:BLN1     :first bulletin");
  EXPECT_TRUE(packets().empty()) << "bulletins are not acknowledged";
  ASSERT_EQ(station.bulletin_count, 3);
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "3ABC>BLN1:first bulletin");
  EXPECT_EQ(station.bulletin_list[2].Trimmed(), "3ABC>BLN2:second bulletin");
  EXPECT_EQ(station.bulletin_list[3].Trimmed(), "K1XY>BLN1:from k1xy");
  EXPECT_TRUE(base::On(station.new_bulletin));

  // The same sender and identifier replace the older text.
  Receive("W3ABC>ZOLT:BLN1     :first bulletin, corrected");
  EXPECT_EQ(station.bulletin_count, 3);
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "3ABC>BLN1:first bulletin, corrected");

  // A repeat changes nothing, not even the new-bulletin flag.
  station.new_bulletin = 0;
  Receive("W3ABC>ZOLT:BLN2     :second bulletin{8");
  EXPECT_EQ(station.bulletin_count, 3);
  EXPECT_FALSE(base::On(station.new_bulletin));
}

TEST_F(MessageTest, FullBulletinListLosesItsLastRecord) {
  for (int i = 0; i < 23; ++i) FileBulletin("W3B" + std::string(1, static_cast<char>('B' + i)), "BLN1", "BLN1     :text");
  ASSERT_EQ(station.bulletin_count, 23);
  FileBulletin("W3BA", "BLN1", "BLN1     :text");
  EXPECT_EQ(station.bulletin_count, 23);
  EXPECT_EQ(station.bulletin_list[1].Get(1, 4), "W3BA");
  EXPECT_EQ(station.bulletin_list[23].Get(1, 4), "W3BW") << "W3BX, the last, was lost";
  FileBulletin("W3BZ", "BLN1", "BLN1     :text");
  EXPECT_EQ(station.bulletin_list[23].Get(1, 4), "W3BW") << "a record after the last is the one lost";
}

TEST_F(MessageTest, OwnBulletinIsFiledWhenSent) {
  Queue("BLN3     :club meeting friday{4", SecondsOfDay() - 1);
  RunMessageScheduler();
  ASSERT_EQ(station.bulletin_count, 1);
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "CALL>BLN3:club meeting friday");
}

TEST_F(MessageTest, BulletinPageShowsTheRecordsAndClearsTheNewFlag) {
  Receive("W3ABC>ZOLT:BLN1     :first");
  Receive("K1XY>ZOLT:BLN1     :other sender");
  Keys("B");
  EXPECT_EQ(station.screen_name, "BLTNS");
  EXPECT_FALSE(base::On(station.new_bulletin));
  EXPECT_TRUE(zolt::testing::ShowsText(4, 1, "3ABC>BLN1:first"));
  EXPECT_TRUE(zolt::testing::ShowsText(6, 1, "K1XY>BLN1:other sender")) << "a blank line before a new sender";
  platform::host().keyboard.Push(platform::ExtendedKey(platform::AltLetterScan('E')));
  core::DispatchKeys();
  EXPECT_EQ(station.bulletin_count, 0);
}

TEST_F(MessageTest, NewBulletinNoticeComesAtMostEveryTenSeconds) {
  Receive("W3ABC>ZOLT:BLN1     :news");
  AnnounceNewBulletin();
  EXPECT_TRUE(zolt::testing::ShowsText(1, 18, " NEW BULLETIN! CK B-PAGE "));
  EXPECT_TRUE(Heard(200, 3) && Heard(700, 3) && Heard(1500, 3));
  const size_t tones = speaker().tones().size();
  AdvanceClock(5);
  AnnounceNewBulletin();
  EXPECT_EQ(speaker().tones().size(), tones);
  AdvanceClock(6);
  Keys("~");
  EXPECT_GT(speaker().tones().size(), tones) << "after a key, once 10 s have passed";
}

// ---- The MAIL ring ----

TEST_F(MessageTest, OverheardMessagesGoToTheMailRingButNotAcksOrRepeats) {
  Receive("W3ABC>ZOLT:K1XY     :see you at the hamfest{3");
  Receive("K1XY>ZOLT:W3ABC    :ack3");
  Receive("W3ABC>ZOLT:K1XY     :see you at the hamfest{3");
  EXPECT_TRUE(packets().empty());
  EXPECT_EQ(station.traffic_count, 0);
  EXPECT_EQ(station.mail_ring_index, 1);
  EXPECT_EQ(station.mail_ring[1].Trimmed(), "3ABC>K1XY:see you at the hamfest{3");
  EXPECT_TRUE(station.mail_ring[2].IsBlank());
}

TEST_F(MessageTest, MailRingKeepsTheNewest23AndThePageShowsThemOldestFirst) {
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
  EXPECT_TRUE(zolt::testing::ShowsText(1, 1, "3ABC>K1XY:mail number 4"));
  EXPECT_TRUE(zolt::testing::ShowsText(22, 1, "3ABC>K1XY:mail number 25"));
}

}  // namespace
}  // namespace zolt::screens
